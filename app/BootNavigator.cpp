/*
 * Walks the game from its first scene into a level and out again by giving the runner one pointer
 * state per frame. The waits here advance through Step, which lets HandleSdk use the frame's
 * pointer for a covering ad panel before the game's own controls get a turn. Press and LeaveLevel
 * note the scene load count before they tap, and the next WaitFor measures against that count. A
 * step that fails stores its reason through Fail, and the callers pass the false on.
 */
#include "app/BootNavigator.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/ui/Widgets.h"
#include "game/Scripts/SceneNames.h"

namespace app {

namespace {

// A level index splits into a page and a cell: index 45 is page 45 / 20 = 2, cell 45 % 20 = 5.
// Twelve pages of twenty cells cover indices 0 to 239.
constexpr int kCellsPerPage = 20;
constexpr int kPages = 12;
constexpr int kFastStep = 5;

// The ids are tried in order over the whole panel, so "consent" wins over "close" wherever the two
// buttons stand. The result points into the panel's own list and must be used before that list
// changes.
const engine::ads::OverlayButton* DismissButton(const engine::ads::OverlayPanel& panel) {
    // Consent is given (the game's ads go ahead); everything else is closed.
    for (const char* id : {"consent", "close"}) {
        for (const auto& b : panel.buttons) {
            if (b.id == id) {
                return &b;
            }
        }
    }
    return nullptr;
}

// The fast moves stop at the first or last page, while the single moves wrap round: fast right
// from page 8 gives 11, and right from 11 gives 0.
struct PageButton {
    const char* name;
    int (*effect)(int page);
};
// What each page control does (the screen's own rules, as a player learns them).
constexpr PageButton kPageButtons[] = {
    {"BtnFastRight", [](int p) { return p < kPages - kFastStep ? p + kFastStep : kPages - 1; }},
    {"BtnFastLeft", [](int p) { return p < kFastStep ? 0 : p - kFastStep; }},
    {"BtnRight", [](int p) { return p + 1 >= kPages ? 0 : p + 1; }},
    {"BtnLeft", [](int p) { return p - 1 < 0 ? kPages - 1 : p - 1; }},
};

// The pages form a ring, so the shorter way round counts: from 1 to 11 the difference is 10, but
// the distance is 12 - 10 = 2.
int Distance(int from, int to) {
    const int d = std::abs(from - to);
    return std::min(d, kPages - d);
}

}  // namespace

// The cast gives null when the engine runs another ad implementation; the checks on sdk_ then
// treat the game as never covered.
BootNavigator::BootNavigator(engine::Engine& engine, engine::HeadlessRunner& runner)
    : engine_(engine),
      runner_(runner),
      sdk_(dynamic_cast<engine::ads::SimulatedAds*>(&engine.Ads())) {}

bool BootNavigator::Fail(std::string why) {
    failure_ = std::move(why);
    return false;
}

// A tap takes two calls: one presses at the button's centre, the next releases at the same point.
// The release comes before the check for a covering panel, so the pointer is let go even if the
// panel has vanished meanwhile.
bool BootNavigator::HandleSdk() {
    if (tapHeld_) {
        tapHeld_ = false;
        runner_.PointerTo(tapAt_, false);
        return true;
    }
    if (sdk_ == nullptr || !sdk_->Covering()) {
        return false;
    }
    const auto& panels = sdk_->Panels();
    // Searches from the end of the list and tries just the last modal panel. If that one has no
    // button to dismiss it, the search stops instead of pressing a panel further down.
    for (auto it = panels.rbegin(); it != panels.rend(); ++it) {
        if (!it->modal) {
            continue;
        }
        if (const auto* b = DismissButton(*it)) {
            tapAt_ = b->rect.Centre();
            tapHeld_ = true;
            runner_.PointerTo(tapAt_, true);
            return true;
        }
        break;
    }
    return false;
}

// When no panel needs the pointer, it is kept up at the last tap point, so frames spent waiting
// press nothing.
void BootNavigator::Step() {
    if (!HandleSdk() && !tapHeld_) {
        runner_.PointerTo(tapAt_, false);
    }
    runner_.Step();
}

bool BootNavigator::WaitFor(std::string_view scene, double seconds) {
    // The noted count serves one wait and is then cleared, so a later wait cannot mistake an old
    // load for its own. Without a press before it, the wait starts from the current count.
    const uint64_t loads = loadsBeforePress_.value_or(engine_.SceneLoads());
    loadsBeforePress_.reset();
    return WaitUntil(
        [&] { return engine_.SceneLoads() != loads && engine_.ActiveSceneName() == scene; },
        seconds);
}

bool BootNavigator::Tap(engine::Object& button) {
    // The frames below may remove the button, so a handle is taken first and tested before the
    // click. The loop gives up after 1800 frames, and the click is then tried anyway.
    const engine::ObjectRef ref = button.Ref();
    // An ad that covers the game comes in a frame or two; the tap on its close button must be
    // released before the game's own button can be pressed.
    for (long f = 30 * 60; f > 0 && (tapHeld_ || (sdk_ != nullptr && sdk_->Covering())); --f) {
        Step();
    }
    return ref && runner_.Click(button);
}

bool BootNavigator::Press(std::string_view path) {
    engine::Object* o = engine_.FindPath(path);
    loadsBeforePress_ = engine_.SceneLoads();
    if (o == nullptr || !Tap(*o)) {
        return Fail("no control " + std::string(path));
    }
    return true;
}

int BootNavigator::ShownPage() const {
    const engine::Object* o = engine_.FindPath("UiPanel/Canvas/LvCell0/StrName");
    const auto* t = o != nullptr ? o->GetComponent<engine::Text>() : nullptr;
    if (t == nullptr || t->text.empty()) {
        return -1;
    }
    // The first cell holds the page's lowest level number: 41 gives (41 - 1) / 20 = page 2.
    return (std::stoi(t->text) - 1) / kCellsPerPage;
}

bool BootNavigator::ReachMenu() {
    if (!engine_.LoadSceneNow(game::names::kFirstScene)) {
        return Fail("no first scene");
    }
    // The menu comes 1.01 s after consent allows ads, or 7 s after boot whatever happens.
    if (!WaitFor(game::names::kMenuScene, 12.0)) {
        return Fail("no menu after boot");
    }
    // Settle: no form left up, the menu started.
    WaitUntil([&] { return sdk_ == nullptr || !sdk_->Covering(); }, 5.0);
    // The result of the wait above is not checked: a panel still up after 5 seconds is left to
    // HandleSdk in the frames that follow.
    Step();
    loadsAtMenu_ = engine_.SceneLoads();
    return true;
}

bool BootNavigator::EnterLevel(int index) {
    if (engine_.ActiveSceneName() == game::names::kMenuScene) {
        if (!Press("MenuGroup/Canvas/BtnPlay")) {
            return false;
        }
        if (!WaitFor(game::names::kLevelSelectScene, 3.0)) {
            return Fail("no selection screen after play");
        }
    }
    if (engine_.ActiveSceneName() != game::names::kLevelSelectScene) {
        return Fail("not on the selection screen");
    }
    // Paging needs a page to start from, so nothing is pressed before the first cell has its
    // number and no panel covers the screen.
    if (!WaitUntil([&] { return ShownPage() >= 0 && (sdk_ == nullptr || !sdk_->Covering()); },
                   5.0)) {
        return Fail("the selection screen shows no page");
    }
    const int target = index / kCellsPerPage;
    // The page is read from the screen again each round, so a press that had no effect is simply
    // chosen again until the limit ends the loop.
    for (int presses = 0; ShownPage() != target; ++presses) {
        if (presses > kPages) {
            return Fail("paging did not reach page " + std::to_string(target));
        }
        const int page = ShownPage();
        // The press that leaves the fewest presses to go, the fast ones where they help.
        const char* button = nullptr;
        int best = kPages;
        // On a tie the earlier entry wins. From page 0 to 7, fast right lands on 5 and leaves 2,
        // against 5, 6 and 4 for the others; two single rights then finish it.
        for (const PageButton& b : kPageButtons) {
            const int left = Distance(b.effect(page), target);
            if (left < best) {
                best = left;
                button = b.name;
            }
        }
        if (!Press(std::string("UiPanel/Canvas/") + button)) {
            return false;
        }
        const int before = page;
        // The page is redrawn in the next frame; the buttons wait out their busy time.
        WaitUntil([&] { return ShownPage() != before; }, 1.0);
        // The condition never holds, so this runs its full 9 frames.
        WaitUntil([] { return false; }, 0.15);
    }
    const std::string cell = "UiPanel/Canvas/LvCell" + std::to_string(index % kCellsPerPage);
    // A cell with no lock object, or a hidden one, counts as open. Looking before the press
    // reports "locked" at once instead of waiting for a scene that will not load.
    const engine::Object* lock = engine_.FindPath(cell + "/LockImage");
    if (lock != nullptr && lock->ActiveInHierarchy()) {
        return Fail("locked");
    }
    if (!Press(cell)) {
        return false;
    }
    if (!WaitFor(game::names::kMainGameScene, 3.0)) {
        return Fail("the level did not start");
    }
    return true;
}

bool BootNavigator::LeaveLevel(bool next) {
    const char* name = next ? "ButtonNext" : "ButtonExit";
    // The first shown button of that name: the dialog's.
    engine::Object* found = nullptr;
    engine::World& world = engine_.GetWorld();
    // Depth-first walk that takes the last root and the last child first. Name, visibility and a
    // Button component must all match, which passes over buttons of the same name in hidden
    // dialogs.
    std::vector<engine::Object*> stack = world.Roots();
    while (!stack.empty() && found == nullptr) {
        engine::Object* o = stack.back();
        stack.pop_back();
        if (o->Name() == name && o->ActiveInHierarchy() && o->GetComponent<engine::Button>()) {
            found = o;
        }
        for (engine::Object* c : o->Children()) {
            stack.push_back(c);
        }
    }
    loadsBeforePress_ = engine_.SceneLoads();
    if (found == nullptr || !Tap(*found)) {
        return Fail(std::string("no ") + name);
    }
    // Next goes from the play scene to the same scene, so the name alone proves nothing; the count
    // noted before the tap shows that it was loaded again.
    const std::string_view scene =
        next ? game::names::kMainGameScene : game::names::kLevelSelectScene;
    if (!WaitFor(scene, 3.0)) {
        return Fail(std::string("nothing after ") + name);
    }
    return true;
}

}  // namespace app
