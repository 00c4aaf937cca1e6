// The workshop: offers bought with the stored coins, the count-down, the upgrade numbers, and
// the row that puts only the next step of an upgrade on sale.
#include "foundation/pref_keys.hpp"
#include "menu_world.hpp"
#include "menus/get_item.hpp"
#include "menus/upgrade_row.hpp"
#include "menus/win_increase_wealth.hpp"
#include "menus/workshop.hpp"
#include "platform/audio/audio_clip.hpp"

namespace qx {
namespace {

class Shop : public testing::MenuWorld {
protected:
    Shop() {
        EXPECT_TRUE(engine.load_scene_now("Workshop"));
        // The prefab file has to exist before offer() asks the engine for it by name.
        assets.write("prefabs/thumbs_up.json", R"({"name": "ThumbsUp"})");
        // The notice and the coin text are shared by all offers of a test, so what one offer shows
        // there can be changed by the next.
        notice = &object("NotEnoughCoins");
        notice->set_active(false);
        coins = object("Coins").add_component<Text>();
    }
    // Call this before offer(), which hands the current workshop pointer to the new item. No frame
    // is run here, so the caller has to run one before the screen has started.
    Workshop& open_workshop() {
        GameObject& go = build("Workshop", [&](GameObject& g) {
            auto* w = g.add_component<Workshop>();
            w->MoneyNumber = coins;
            w->ArmourStrengthText = object("Shield", &g.transform()).add_component<Text>();
            w->GunPowerText = object("Guns", &g.transform()).add_component<Text>();
            w->ForceFieldText = object("Field", &g.transform()).add_component<Text>();
            w->buttonHolder = object("Buttons", &g.transform()).transform();
        });
        workshop = go.get_component<Workshop>();
        return *workshop;
    }
    // Buying writes value under key and takes price from the coins. An offer made with active
    // false is hidden from the outset, for a row to put on sale later.
    GetItem& offer(std::string_view key, int value, int price, bool active = true) {
        GameObject& go = build("Offer", [&](GameObject& g) {
            auto* item = g.add_component<GetItem>();
            item->preferenceName = std::string(key);
            item->preferenceInt = value;
            item->objectValue = price;
            item->MoneyNumber = coins;
            item->YouDontHaveEnoughCoinsObjects = notice;
            item->workshop = workshop;
            item->moneyAudioClip = engine.system<AudioLibrary>().find("coin_count");
            item->audioSource = object("CoinSound").add_component<AudioSource>();
            item->thumbsUp = engine.prefab("thumbs_up");
            if (!active) g.set_active(false);
        });
        return *go.get_component<GetItem>();
    }
    int coins_stored() { return prefs().get_int(keys::QuorlexWealthStatus); }
    // The coin numbers shown, one per frame, until the offer has gone.
    std::vector<std::string> count_down(GetItem& item) {
        std::vector<std::string> shown;
        // The loop watches the offer's object, whose deactivation marks the end of the count.
        const Ref<GameObject> go(item.game_object());
        // The limit of 200 frames lets the test fail instead of hanging if an offer does not go
        // away.
        for (int i = 0; i < 200 && go->active_self(); ++i) {
            frames(1);
            // Equal neighbours are dropped, so the result lists the numbers shown and not how many
            // frames each of them stood.
            if (shown.empty() || shown.back() != coins->text) shown.push_back(coins->text);
        }
        return shown;
    }

    GameObject* notice = nullptr;
    Text* coins = nullptr;
    Workshop* workshop = nullptr;
};

// The balances lie on both sides of the limit: 299 is one coin short of 300, and exactly 300 is
// enough and leaves 0. A free offer can be had with an empty purse.
TEST_F(Shop, AnOfferIsBoughtWithEnoughCoinsAndRefusedWithTooFew) {
    const struct {
        int balance, price;
        bool bought;
        int left;
    } cases[] = {{299, 300, false, 299}, {300, 300, true, 0}, {1000, 300, true, 700}, {0, 0, true, 0}};
    for (const auto& c : cases) {
        // Purse, upgrade and notice are put back each round, as all three carry over from the
        // purchase before.
        prefs().set_int(keys::QuorlexWealthStatus, c.balance);
        prefs().set_int(keys::Quorlex_Shielding, 0);
        notice->set_active(false);
        open_workshop();
        GetItem& item = offer(keys::Quorlex_Shielding, 50, c.price);
        frames(1);
        item.ExchangeForCoins();
        EXPECT_EQ(coins_stored(), c.left) << c.balance << " for " << c.price;
        EXPECT_EQ(prefs().get_int(keys::Quorlex_Shielding), c.bought ? 50 : 0);
        EXPECT_EQ(notice->active_self(), !c.bought);
        // The upgrade number changes within the call itself, with no frame in between, so the
        // offer has to tell the workshop to show the store again.
        EXPECT_EQ(workshop->ArmourStrengthText->text, c.bought ? "50" : "0") << "shown at once";
        EXPECT_EQ(engine.find("ThumbsUp(Clone)") != nullptr, c.bought);
        if (GameObject* thumbs = engine.find("ThumbsUp(Clone)")) {
            // Half of a screen of 1280 by 720.
            EXPECT_EQ(thumbs->transform().position(), glm::vec3(640, 360, 0)) << "the screen's middle";
            // Removed so that the next round, which may be a refusal, does not find this one's
            // thumb; the frame at the end of the round completes the clean-up.
            engine.destroy(*thumbs);
        }
        frames(1);
    }
}

TEST_F(Shop, TheNoticeOfTooFewCoinsGoesAwayByItself) {
    prefs().set_int(keys::QuorlexWealthStatus, 10);
    open_workshop();
    GetItem& item = offer(keys::Quorlex_GunPower, 1, 150);
    frames(1);
    item.ExchangeForCoins();
    EXPECT_TRUE(notice->active_self());
    // The notice's time in frames at sixty a second, with two more as a margin for the frame in
    // which it starts and rounding.
    frames(static_cast<int>(GetItem::notice_seconds * 60) + 2);
    EXPECT_FALSE(notice->active_self());
    EXPECT_TRUE(item.game_object().active_self()) << "the offer stays on sale";
}

// The purchase is complete in the store before the count begins; the count is for show. It goes
// down by 250 at a time and stops at the balance: 1000, 750, and then 700 rather than 500.
TEST_F(Shop, TheCoinsCountDownAndTheBoughtOfferGoes) {
    prefs().set_int(keys::QuorlexWealthStatus, 1000);
    open_workshop();
    GetItem& item = offer(keys::Quorlex_GunPower, 3, 300);
    frames(1);
    item.ExchangeForCoins();
    EXPECT_EQ(coins_stored(), 700) << "stored at once";
    EXPECT_EQ(prefs().get_int(keys::Quorlex_GunPower), 3);
    EXPECT_EQ(count_down(item), (std::vector<std::string>{"1000", "750", "700"}));
    EXPECT_FALSE(item.game_object().active_self());
    // The counting sound ends with the count, and its pitch is back at 1 for whoever plays the
    // source next.
    EXPECT_FALSE(item.audioSource->is_playing());
    EXPECT_FLOAT_EQ(item.audioSource->pitch(), 1);
}

// The offer's number is the level bought, not a step upwards: a 3 bought at level 4 leaves 3,
// where adding would give 7.
TEST_F(Shop, AnUpgradeIsSetToTheOffersValueNotAddedTo) {
    prefs().set_int(keys::QuorlexWealthStatus, 500);
    prefs().set_int(keys::Quorlex_GunPower, 4);
    open_workshop();
    GetItem& item = offer(keys::Quorlex_GunPower, 3, 100);
    frames(1);
    item.ExchangeForCoins();
    EXPECT_EQ(prefs().get_int(keys::Quorlex_GunPower), 3);
}

// Each purchase has to read the stored balance afresh: 1000 - 600 leaves 400, 500 is refused, and
// 400 leaves 0. An offer that went by the number on the screen would still see 1000.
TEST_F(Shop, TwoOffersNeverSpendTheSameCoinsTwice) {
    prefs().set_int(keys::QuorlexWealthStatus, 1000);
    open_workshop();
    GetItem& guns = offer(keys::Quorlex_GunPower, 2, 600);
    GetItem& field = offer(keys::Quorlex_ForceField, 1, 500);
    GetItem& shield = offer(keys::Quorlex_Shielding, 25, 400);
    frames(1);
    // All three in one frame: each pays from what the one before left.
    guns.ExchangeForCoins();
    field.ExchangeForCoins();
    shield.ExchangeForCoins();
    EXPECT_EQ(coins_stored(), 0);
    EXPECT_EQ(prefs().get_int(keys::Quorlex_GunPower), 2);
    EXPECT_EQ(prefs().get_int(keys::Quorlex_ForceField), 0) << "500 was more than the 400 left";
    // The refusal's notice stays up even though the purchase after it succeeds.
    EXPECT_TRUE(notice->active_self());
    EXPECT_EQ(prefs().get_int(keys::Quorlex_Shielding), 25);
    EXPECT_EQ(workshop->GunPowerText->text, "2");
    EXPECT_EQ(workshop->ArmourStrengthText->text, "25");
}

TEST_F(Shop, ASecondTapDuringTheCountDownDoesNotPayAgain) {
    prefs().set_int(keys::QuorlexWealthStatus, 1000);
    open_workshop();
    GetItem& item = offer(keys::Quorlex_Shielding, 25, 100);
    frames(1);
    item.ExchangeForCoins();
    // A few frames in, the offer is still on the screen and can be tapped. It has to remember that
    // it is sold, or the balance would drop to 800.
    frames(5);
    item.ExchangeForCoins();
    EXPECT_EQ(coins_stored(), 900);
}

TEST_F(Shop, LeavingDuringTheCountDownKeepsWhatWasBought) {
    prefs().set_int(keys::QuorlexWealthStatus, 1000);
    open_workshop();
    GetItem& item = offer(keys::Quorlex_ForceField, 2, 250);
    frames(1);
    item.ExchangeForCoins();
    // Leaving destroys the offer and whatever is left of its count. Nothing is lost, since the 250
    // coins and the upgrade were settled in the call.
    frames(40);
    workshop->Quit();
    frames(1);
    EXPECT_EQ(engine.scene_name(), "Menu");
    EXPECT_EQ(coins_stored(), 750);
    EXPECT_EQ(prefs().get_int(keys::Quorlex_ForceField), 2);
}

// The key and the level are checked before any coins are taken. The first key has a trailing
// space, the second is the purse itself, which would make coins for sale, and gun power has no
// level 5 or -1. Each refusal logs one error, hence four in all.
TEST_F(Shop, AnOfferWithAWrongKeyOrLevelTakesNoCoins) {
    prefs().set_int(keys::QuorlexWealthStatus, 1000);
    open_workshop();
    // The first pair spells out its type, so that the list has an element type to deduce.
    for (auto [key, value] : {std::pair<const char*, int>{"Quorlex_Shielding ", 10}, {"QuorlexWealthStatus", 5000},
                              {"Quorlex_GunPower", 5}, {"Quorlex_GunPower", -1}}) {
        GetItem& item = offer(key, value, 100);
        frames(1);
        item.ExchangeForCoins();
        EXPECT_EQ(coins_stored(), 1000) << key << " " << value;
    }
    EXPECT_EQ(errors(), 4u);
    EXPECT_EQ(prefs().get_int("Quorlex_GunPower"), 0);
}

TEST_F(Shop, TheScreenShowsTheStoreAndItsButtonsSlideDown) {
    prefs().set_int(keys::QuorlexWealthStatus, 1234);
    prefs().set_int(keys::Quorlex_Shielding, 50);
    prefs().set_int(keys::Quorlex_GunPower, 2);
    prefs().set_int(keys::Quorlex_ForceField, 1);
    engine.time().set_scale(0);  // a level left at the end of its win
    Workshop& w = open_workshop();
    frames(1);
    EXPECT_EQ(coins->text, "1234");
    // The three numbers are joined to check them in one go: "50", "2" and "1".
    EXPECT_EQ(w.ArmourStrengthText->text + w.GunPowerText->text + w.ForceFieldText->text, "5021");
    EXPECT_EQ(engine.time().scale(), 1);

    w.StartLerpButtons();
    // Ten seconds, long enough for the slide to settle. It closes in on its goal by ever smaller
    // steps, so the height is compared with a small tolerance and the scale with a range.
    frames(600);
    EXPECT_NEAR(w.buttonHolder->local_position().y, -190, 0.011f);
    EXPECT_LT(w.buttonHolder->local_scale().x, 1);
    EXPECT_GT(w.buttonHolder->local_scale().x, 0.6f);
}

class Rows : public Shop {
protected:
    // The workshop must be open already, because the offers take its pointer. They are created
    // before the row and hidden, so whatever is on show after the frame was put there by the row.
    // Step n costs 100 * n coins.
    UpgradeRow& row(std::vector<int> steps) {
        std::vector<GetItem*> items;
        for (int step : steps) items.push_back(&offer(keys::Quorlex_GunPower, step, 100 * step, false));
        GameObject& go = build("Row", [&](GameObject& g) {
            auto* r = g.add_component<UpgradeRow>();
            r->preferenceName = std::string(keys::Quorlex_GunPower);
            for (GetItem* item : items) {
                // Offers and pips are matched by position: the entry at index 0 belongs to the
                // first step.
                r->offers.emplace_back(item);
                r->pips.emplace_back(object("Pip", &g.transform()).add_component<Image>());
            }
            r->allBought = &object("AllBought", &g.transform());
        });
        frames(1);
        return *go.get_component<UpgradeRow>();
    }
    // One character for each offer, its level if it is on sale and a dash if not, with " all"
    // added once the sign for a finished row shows. With level 1 owned, four steps read "-2--".
    static std::string on_sale(const UpgradeRow& r) {
        std::string out;
        for (const auto& o : r.offers) out += o->game_object().active_self() ? std::to_string(o->preferenceInt) : "-";
        return out + (r.allBought->active_self() ? " all" : "");
    }
    // One character for each pip: a star if it has the lit colour, a dot for any other.
    static std::string lit(const UpgradeRow& r) {
        std::string out;
        for (const auto& p : r.pips) out += p->color == r.litColor ? '*' : '.';
        return out;
    }
};

TEST_F(Rows, OnlyTheNextStepIsOnSaleAndThePipsShowTheLevel) {
    prefs().set_int(keys::QuorlexWealthStatus, 1000);
    prefs().set_int(keys::Quorlex_GunPower, 1);
    open_workshop();
    UpgradeRow& r = row({1, 2, 3, 4});
    EXPECT_EQ(on_sale(r), "-2--");
    EXPECT_EQ(lit(r), "*...");

    r.offers[1]->ExchangeForCoins();  // 200
    // The row is not told of the purchase. It reads the stored level each frame, so the pips lag
    // behind by one.
    EXPECT_EQ(lit(r), "*...") << "the pips follow with the next frame";
    frames(1);
    EXPECT_EQ(lit(r), "**..");
    EXPECT_EQ(on_sale(r), "-2--") << "the bought step stays while it counts down";
    // Two seconds, enough for the count from 1000 to 800 to end. Once the bought offer has hidden
    // itself, the row brings out step 3.
    frames(120);
    EXPECT_EQ(on_sale(r), "--3-");

    // The level jumps to the top without a purchase, so the pips and the offer on show disagree
    // for a while. The row does not take an offer away itself, as it might still be counting down.
    prefs().set_int(keys::Quorlex_GunPower, 4);
    frames(1);
    EXPECT_EQ(lit(r), "****");
    EXPECT_EQ(on_sale(r), "--3-") << "an offer on show stays until it goes";
    // Hidden by hand, as an offer does at the end of its count; with no step left, the row shows
    // the sign instead.
    r.offers[2]->game_object().set_active(false);
    frames(1);
    EXPECT_EQ(on_sale(r), "---- all");
}

TEST_F(Shop, TheWinScreensButtonOpensTheWorkshop) {
    // The fixture starts in the workshop, where the last check would hold without the button doing
    // anything.
    ASSERT_TRUE(engine.load_scene_now("Menu"));
    object("Win").add_component<WinIncreaseWealth>()->OpenWorkshop();
    frames(1);
    EXPECT_EQ(engine.scene_name(), "Workshop");
}

}  // namespace
}  // namespace qx
