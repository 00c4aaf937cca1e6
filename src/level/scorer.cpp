#include "level/scorer.hpp"

#include <algorithm>
#include <optional>

#include "effects/spray.hpp"
#include "foundation/literals.hpp"
#include "foundation/pref_keys.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/prefs.hpp"
#include "trains/driver.hpp"
#include "trains/driver_death_train.hpp"

namespace qx {

namespace {

// The row for a difficulty level: stars needed, the size divisors for landscape and portrait,
// and whether the empty slots show in portrait. None outside 0 to 4.
struct StarRow {
    int length;
    float landscape;
    float portrait;
    bool empty_slots_in_portrait;
};

std::optional<StarRow> star_row(int difficulty_level) {
    static constexpr StarRow rows[] = {{5, 6, 7.3f, true}, {3, 6, 7.3f, false}, {5, 6, 7.3f, true}, {7, 8, 12, true}, {9, 10, 12, true}};
    if (difficulty_level < 0 || difficulty_level > 4) return std::nullopt;
    return rows[difficulty_level];
}

}  // namespace

void Scorer::awake() { engine().system<Gui>(); }  // the row is drawn in the immediate-mode GUI

void Scorer::start() {
    DifficultyLevel = engine().prefs().get_int(keys::QX2_DL);
    RecordKeyName = level_result_key(DifficultyLevel, engine().build_index()).value_or("");
}

void Scorer::AddScore() {
    ++Counter;
    auto row = star_row(DifficultyLevel);
    if (row && Counter == row->length) start_routine(EndGame());
}

void Scorer::ReduceScore() {
    if (Counter > 0) --Counter;
}

Routine Scorer::EndGame() {
    // The record first: nothing that scene content can break comes before it.
    if (!RecordKeyName.empty()) engine().prefs().set_int(RecordKeyName, 1);
    else engine().log().info("no completion record for the scene " + engine().scene_name());

    gosDT.clear();
    for (GameObject* t : engine().find_all_with_tag(tags::DeathTrain)) {
        gosDT.emplace_back(t);
        if (auto* d = t->get_component<DriverDeathTrain>()) d->cutGUI = true;
    }
    engine().guarded(*this, "EndGame", [this] {
        require(get_component<AudioSource>(), "an audio source on " + game_object().path())
            .play_one_shot(require_at(applause, engine().random().range(0, static_cast<int>(applause.size())), "applause"));
    });
    engine().guarded(*this, "EndGame", [this] { finale->cutGUI = true; });  // the train coasts to a stop
    gos.clear();
    for (GameObject* g : engine().find_all_with_tag(tags::SprayParticles)) {
        gos.emplace_back(g);
        if (auto* s = g->get_component<Spray>()) s->emitSpray();
    }
    // Real time: the level's own win runs game time down to 0 within a few seconds, and the
    // menu must still come.
    co_await real_seconds(10);
    engine().load_scene(scenes::Menu);
}

void Scorer::update() {
    auto row = star_row(DifficultyLevel);
    if (!row || Counter != row->length) return;
    // Frame counted: each cycle lasts about IntervalMax frames, hidden for the first
    // IntervalMax / Interval of them, and the cycles shorten by a tenth of a frame per frame.
    const float q = IntervalMax / Interval;
    OnOff = q < static_cast<float>(Timer);
    Timer = IntervalMax <= static_cast<float>(Timer) + 1 ? 0 : Timer + 1;
    IntervalMax -= 0.1f;
}

void Scorer::on_gui(Gui& gui) {
    const glm::vec2 screen = gui.screen_size();
    const int W = static_cast<int>(screen.x), H = static_cast<int>(screen.y);
    auto row = star_row(DifficultyLevel);
    if (W == H || !row) return;
    const bool landscape = H < W;
    StarSize = landscape ? row->landscape : row->portrait;
    const float s = static_cast<float>(landscape ? H : W) / StarSize;
    const int N = row->length;
    auto slot = [&](int k) { return Rect{static_cast<float>(W / 2) + s * (static_cast<float>(k) - static_cast<float>(N) / 2), 0, s, s}; };

    if (landscape || row->empty_slots_in_portrait) {
        for (int k = 0; k < N; ++k) gui.button(slot(k), "", StarGUIfaded);
    }
    if (Counter >= 1 && Counter <= N - 1) {
        for (int k = 0; k < Counter; ++k) gui.button(slot(k), "", StarGUI);
    }
    if (OnOff) {
        for (int k = 0; k < N; ++k) gui.button(slot(k), "", StarGUI);
        const Rect complete{static_cast<float>(W / 4), static_cast<float>(landscape ? H / 4 : W / 4), static_cast<float>(W / 2),
                            static_cast<float>(W / 8)};
        // The button is sized from the screen, so its text is too: the style's size at most.
        GuiStyle style = CompleteGUI;
        style.font_size = std::min(style.font_size, static_cast<int>(complete.height * 0.4f));
        if (gui.button(complete, "Level Complete!", style)) engine().load_scene(scenes::Menu);
    }
}

void Scorer::describe(Schema<Scorer>& s) {
    s.field("finale", &Scorer::finale)
        .field("gos", &Scorer::gos)
        .field("gosDT", &Scorer::gosDT)
        .field("StarGUI", &Scorer::StarGUI)
        .field("StarGUIfaded", &Scorer::StarGUIfaded)
        .field("Counter", &Scorer::Counter)
        .field("StarSize", &Scorer::StarSize)
        .field("CompleteGUI", &Scorer::CompleteGUI)
        .field("RecordKeyName", &Scorer::RecordKeyName)
        .field("applause", &Scorer::applause)
        .field("Timer", &Scorer::Timer)
        .field("Interval", &Scorer::Interval)
        .field("IntervalMax", &Scorer::IntervalMax)
        .field("OnOff", &Scorer::OnOff)
        .field("DifficultyLevel", &Scorer::DifficultyLevel)
        .operation("AddScore", &Scorer::AddScore)
        .operation("ReduceScore", &Scorer::ReduceScore)
        .operation("EndGame", &Scorer::EndGame);
}

}  // namespace qx
