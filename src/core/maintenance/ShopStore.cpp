/*
 * Chooses the maintenance store from dm.onServer(): a ServerShop on a server, otherwise a
 * SqliteShopFile, both built on the same dm.
 */
#include "core/maintenance/ShopStore.h"

#include "core/db/Udm1.h"
#include "core/maintenance/ServerShop.h"
#include "core/maintenance/SqliteShopFile.h"

namespace maintenance {

std::unique_ptr<ShopStore> storeOf(TDM1 &dm)
{
    if (dm.onServer())
        return std::make_unique<ServerShop>(dm);
    return std::make_unique<SqliteShopFile>(dm);
}

}  // namespace maintenance
