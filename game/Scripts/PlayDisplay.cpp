// PlayScript: display: texts, dialogs, panel layout and the editor buttons.
#include "game/Scripts/PlayScript.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/render/RenderComponents.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Widgets.h"
#include "game/Scripts/MakeCube.h"
#include "game/Scripts/MenuScript.h"
#include "game/Scripts/PlayHintLevelMess.h"
#include "game/Scripts/PlayText.h"

namespace game {

using engine::Object;
using engine::ObjectRef;
using engine::Vec3;

namespace {

constexpr std::string_view kCanvasPath = "UiPanel/MenuPanel/Canvas";
constexpr std::string_view kPanelPrefix = "UiPanel/MenuPanel/Canvas/";

constexpr std::string_view kFinalEffectTemplate = "Particles/MyParticle_Final_Portal2A";
constexpr float kFinalEffectLifetime = 6.0f;

// Interface objects that keep their place on tall screens.
constexpr std::array<std::string_view, 6> kFixedOnTallScreens = {
    "TextNor", "KinematicToggle", "Background", "Load", "Save", "PbStart"};
// Width divided by height: a 1080 by 2340 screen gives 0.46 and counts as tall, a 1080 by 1920 one
// gives 0.56 and does not.
constexpr float kTallScreenRatio = 0.51f;

// Seconds put into KeyBusyTime by a save or load press; both buttons ignore presses while it is
// above zero.
constexpr float kLockEditor = 2.75f;

}  // namespace

// The angle spans the screen's height, so a narrower screen needs a larger one to keep the field's
// sides in view. A ratio of 0.46 gets 112 degrees, 0.5625 gets 102 and 0.75 gets 101.
void PlayScript::SetCameraFieldOfView() {
    engine::Camera* camera = Eng().MainCamera();
    if (camera == nullptr) {
        return;
    }
    if (RateWH < 0.51f) {
        camera->fieldOfView = 112.0f;
    } else if (RateWH <= 0.74f) {
        camera->fieldOfView = 102.0f;
    } else {
        camera->fieldOfView = 101.0f;
    }
}

void PlayScript::FollowScreenShape() {
    const int w = Eng().ScreenWidth();
    const int h = Eng().ScreenHeight();
    // A zero height is turned away before the size is stored, so it never reaches the division and
    // the next usable size still counts as a change.
    if ((w == ShapeWidth && h == ShapeHeight) || h <= 0) {
        return;
    }
    ShapeWidth = w;
    ShapeHeight = h;
    // Set before the two calls below, because both choose their layout from this ratio.
    RateWH = static_cast<float>(w) / static_cast<float>(h);
    SetCameraFieldOfView();
    LayOutPanelForScreen();
}

// A name with a slash is resolved as a path, a bare one by object name. A failed lookup gives an
// empty reference, which SetShown and SetText skip, so callers need no check of their own.
ObjectRef PlayScript::FindRef(std::string_view path) const {
    Object* o = path.find('/') == std::string_view::npos ? Eng().Find(path) : Eng().FindPath(path);
    return o != nullptr ? o->Ref() : ObjectRef();
}

void PlayScript::SetShown(const ObjectRef& object, bool shown) {
    if (Object* o = object.Get()) {
        o->SetActive(shown);
    }
}

void PlayScript::SetText(const ObjectRef& holder, std::string_view text) const {
    Object* o = holder.Get();
    auto* widget = o != nullptr ? o->GetComponent<engine::Text>() : nullptr;
    // An unchanged text is not assigned again, so callers can repeat the same value freely.
    if (widget != nullptr && widget->text != text) {
        widget->text.assign(text);
    }
}

void PlayScript::SetTextNumber(const ObjectRef& holder, int value) const {
    // The longest 32-bit number, -2147483648, takes 11 characters, so 16 are enough.
    std::array<char, 16> buffer{};
    const size_t n = play_text::FormatInt(value, buffer.data(), buffer.size());
    SetText(holder, std::string_view(buffer.data(), n));
}

void PlayScript::InitMenuPanel() {
    const std::string prefix(kPanelPrefix);
    SetShown(FindRef(prefix + "Editor"), false);
    Text_Level = FindRef(prefix + "TextLevel");
    Text_Tiles = FindRef(prefix + "TextTiles");
    Text_Time = FindRef(prefix + "TextTime");
    Text_Score = FindRef(prefix + "TextScore");
    LifeCountText = FindRef(prefix + "TextLife");
    for (const ObjectRef* text : {&Text_Level, &Text_Tiles, &Text_Time, &Text_Score}) {
        SetText(*text, "");
    }
    for (size_t i = 0; i < LifeObject.size(); ++i) {
        LifeObject[i] = FindRef(prefix + "ImageLife" + std::to_string(i));
    }
    PbSoundOnObj = FindRef(prefix + "ButtonSoundOn");
    PbSoundOffObj = FindRef(prefix + "ButtonSoundOff");
    PbStartObj = FindRef(prefix + "PbStart");
    // The layout reads RateWH, so the screen ratio has to be known before this runs.
    LayOutPanelForScreen();
}

// Can be called again after any change of shape: the earlier moves are taken back first, so two
// tall layouts in a row do not lower the panel twice.
void PlayScript::LayOutPanelForScreen() {
    // Local moves undo exactly whatever the canvas scale has become since.
    for (const auto& [ref, move] : tallScreenMoves_) {
        if (Object* o = ref.Get()) {
            o->SetLocalPosition(o->LocalPosition() - move);
        }
    }
    // Emptied even when the new shape is not tall, or the next call would take the same moves back
    // a second time.
    tallScreenMoves_.clear();
    if (RateWH < kTallScreenRatio) {
        LowerPanelForTallScreen();
    }
}

void PlayScript::LowerPanelForTallScreen() {
    Object* panel = Eng().FindPath(kCanvasPath);
    if (panel == nullptr) {
        return;
    }
    // Scales 90 pixels on a 2436 pixel high screen to this height, in whole pixels: 2340 gives
    // 210600 / 2436 = 86.
    const float shift = static_cast<float>((Eng().ScreenHeight() * 90) / 2436);
    std::vector<Object*> subtree;
    panel->CollectSubtree(subtree);
    // Every object ends up exactly `shift` lower than it was, however deep it sits: moving a
    // parent carries its children along, so each one is placed from its original position.
    std::vector<Vec3> original;
    original.reserve(subtree.size());
    for (Object* o : subtree) {
        original.push_back(o->Position());
    }
    // A kept object keeps its children with it: a button's label stays on the button.
    const auto fixedName = [](const Object& o) {
        return std::find(kFixedOnTallScreens.begin(), kFixedOnTallScreens.end(), o.Name()) !=
               kFixedOnTallScreens.end();
    };
    // Walks up from the object and stops below the panel, so the panel's own name is not tested.
    const auto keeps = [&](const Object* o) {
        for (; o != nullptr && o != panel; o = o->Parent()) {
            if (fixedName(*o)) {
                return true;
            }
        }
        return false;
    };
    tallScreenMoves_.reserve(subtree.size());
    for (size_t i = 0; i < subtree.size(); ++i) {
        Object* o = subtree[i];
        Vec3 position = original[i];
        if (!keeps(o)) {
            position.y -= shift;
        }
        const Vec3 before = o->LocalPosition();
        // Kept objects are placed too, since a lowered parent has already carried them down. This
        // needs parents to come before their children in the list, as a parent moved later would
        // shift a finished child again.
        o->SetPosition(position);
        tallScreenMoves_.emplace_back(o->Ref(), o->LocalPosition() - before);
    }
}

void PlayScript::InitFinalDialog() {
    // SelLevel counts from 0, so with 240 levels the last one is 239, shown to the player as 240.
    const bool lastLevel = SelLevel >= MenuScript::shared.DefMaxLevelB[0] - 1;
    const std::string dialog = lastLevel ? "UiPanel/FinalPanel9" : "UiPanel/FinalPanel";
    const std::string other = lastLevel ? "UiPanel/FinalPanel" : "UiPanel/FinalPanel9";
    FinalDialogObject = FindRef(dialog);
    ObjTextFinal = FindRef(dialog + "/Canvas/TextFinal");
    ObjTextFinalLevel = FindRef(dialog + "/Canvas/TextFinalLevel");
    SetShown(FindRef(other), false);
    SetText(ObjTextFinal, "");
    SetText(ObjTextFinalLevel, "");
    SetShown(FinalDialogObject, false);
}

void PlayScript::InitOverDialog() {
    OverDialogObject = FindRef("UiPanel/OverPanel");
    SetShown(OverDialogObject, false);
}

void PlayScript::InitTimeBars() {
    ScorebarScipt = FindRef("UiPanel/MenuPanel/Canvas/TimeBar0");
}

void PlayScript::ShowUI_OneTime() {
    SetTextNumber(Text_Level, SelLevel + 1);
    // The banner drops in with the level's number.
    PlayHintLevelMess::shared.String = "LEVEL " + std::to_string(SelLevel + 1);
    PlayHintLevelMess::shared.StartFlag = true;
}

void PlayScript::SendTo(std::string_view object, std::string_view message) {
    // The text drops and effects of the scene answer these; a scene without them drops them.
    if (Object* target = Eng().Find(object)) {
        Eng().SendMessage(*target, message, 0);
    }
}

void PlayScript::ShowSaveProblem() {
    // Compared first: the text is only rebuilt when the store's answer changes.
    const std::string& problem = Eng().Store().SaveProblem();
    if (problem == shownSaveProblem_) {
        return;
    }
    shownSaveProblem_ = problem;
    if (Object* notice = Eng().FindPath(std::string(kPanelPrefix) + "TextNotice")) {
        SetText(notice->Ref(),
                problem.empty() ? std::string() : "Progress could not be saved: " + problem);
    }
}

void PlayScript::ShowUI() {
    ShowSaveProblem();
    std::array<char, 32> buffer{};
    // Rounded to milliseconds first, then cut to whole seconds: 59.9 shows 00:59, while 59.9996
    // becomes 60000 ms and shows 01:00. Negative times show 00:00, and minutes wrap after an hour,
    // so 3725 seconds show 02:05.
    const long long totalSeconds =
        std::max(0LL, std::llround(static_cast<double>(CurrentRunTime) * 1000.0) / 1000);
    size_t n = play_text::FormatTwoDigits((totalSeconds / 60) % 60, buffer.data());
    buffer[n++] = ':';
    n += play_text::FormatTwoDigits(totalSeconds % 60, buffer.data() + n);
    SetText(Text_Time, std::string_view(buffer.data(), n));

    // With CardDefAmount 50 and CardAmount 38 the text is "12/50"; outside a run it is blank.
    if (StartRunFlag) {
        // One place is kept free for the separator.
        n = play_text::FormatInt(MakeCube::shared.CardDefAmount - MakeCube::shared.CardAmount,
                                 buffer.data(), buffer.size() - 1);
        buffer[n++] = '/';
        n += play_text::FormatInt(MakeCube::shared.CardDefAmount, buffer.data() + n,
                                  buffer.size() - n);
        SetText(Text_Tiles, std::string_view(buffer.data(), n));
    } else {
        SetText(Text_Tiles, "");
    }
    SetTextNumber(Text_Score, CurrentScoreo);
    // The button is the opposite of StartRunFlag; equal states mean it is out of date, and only
    // then is it switched.
    if (Object* start = PbStartObj.Get(); start != nullptr && start->ActiveSelf() == StartRunFlag) {
        start->SetActive(!StartRunFlag);
    }
}

void PlayScript::ShowFinalDialog() {
    SetShown(FinalDialogObject, true);
    SetTextNumber(ObjTextFinal, LevelScore);
    SetTextNumber(ObjTextFinalLevel, SelLevel + 1);
    SendTo(kEffectsObject, "CreateFinalTime");
    // RecordScore must still hold the earlier best here: once raised to LevelScore, the strict
    // comparison fails and no record is announced. Equalling the record does not count either.
    if (LevelScore > RecordScore && LevelScore >= kRecordThreshold) {
        SendTo(kRecordTextObject, "CreateNewRecord");
    }
}

void PlayScript::ShowOverDialog() {
    SetShown(OverDialogObject, true);
    SendTo(kEffectsObject, "CreateGameOver");
}

void PlayScript::CreateExpFinal() {
    engine::Camera* camera = Eng().MainCamera();
    Object* effect = Eng().Instantiate(kFinalEffectTemplate, Vec3(0.0f), engine::Quat(1, 0, 0, 0),
                                       camera != nullptr ? &camera->GetObject() : nullptr);
    if (effect == nullptr) {
        return;
    }
    // Local to the camera when there is one, so the effect moves with the view; without a camera
    // it has no parent and these are world values.
    effect->SetLocalPosition(Vec3(1000.0f, 13.0f, 3.0f));
    effect->SetLocalEulerAngles(Vec3(-60.0f, 0.0f, 0.0f));
    Eng().Remove(*effect, kFinalEffectLifetime);
}

void PlayScript::OnButtonSave() {
    if (KeyBusyTime > 0.0f) {
        return;
    }
    if (Object* builder = CubeManager.Get()) {
        Eng().SendMessage(*builder, "OnButton_Save", 0);
    }
    // The lock starts even when there is no builder to receive the message.
    KeyBusyTime = kLockEditor;
}

void PlayScript::OnButtonLoad() {
    if (KeyBusyTime > 0.0f) {
        return;
    }
    // Both resets come before the message, so the builder handles the load with the level back in
    // play. They follow the lock check, so an ignored press leaves the level's state alone.
    MakeCube::shared.FinalFlag = 0;
    shared.GameOverType = kPlaying;
    if (Object* builder = CubeManager.Get()) {
        Eng().SendMessage(*builder, "OnButton_Load", 0);
    }
    KeyBusyTime = kLockEditor;
}

}  // namespace game
