#include "menus/upgrade_row.hpp"

#include "menus/menu_support.hpp"
#include "platform/engine.hpp"
#include "platform/prefs.hpp"

namespace qx {

void UpgradeRow::start() {
    // Offers read the balance when they first become active, so only the one on sale is.
    for (const Ref<GetItem>& offer : offers) {
        if (offer) offer->game_object().set_active(false);
    }
    refresh();
}

void UpgradeRow::update() { refresh(); }

void UpgradeRow::refresh() {
    const int level = engine().prefs().get_int(preferenceName);
    GetItem* next = nullptr;
    bool on_sale = false;  // an offer is showing, perhaps counting its coins down
    for (std::size_t i = 0; i < offers.size(); ++i) {
        GetItem& offer = *require_at(offers, i, "UpgradeRow.offers");
        if (i < pips.size()) require_at(pips, i, "UpgradeRow.pips")->color = level >= offer.preferenceInt ? litColor : unlitColor;
        on_sale = on_sale || offer.game_object().active_self();
        if (!next && offer.preferenceInt > level) next = &offer;
    }
    if (!on_sale && next) next->game_object().set_active(true);
    if (allBought) allBought->set_active(!next && !on_sale);
}

void UpgradeRow::describe(Schema<UpgradeRow>& s) {
    s.field("preferenceName", &UpgradeRow::preferenceName)
        .field("offers", &UpgradeRow::offers)
        .field("pips", &UpgradeRow::pips)
        .field("litColor", &UpgradeRow::litColor)
        .field("unlitColor", &UpgradeRow::unlitColor)
        .field("allBought", &UpgradeRow::allBought);
}

}  // namespace qx
