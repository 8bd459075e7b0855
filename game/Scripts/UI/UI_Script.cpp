/*
 * Lays out a screen once and then keeps it fed from shared state. OnStart looks up the widgets by
 * path, keeps refs to them and places them by one factor, the screen width over 1080.
 * OnDrawInterface later copies the shared strings and bar value through those refs. A widget that
 * the scene lacks leaves an empty ref and is passed over.
 */
#include "game/Scripts/UI/UI_Script.h"

#include <cmath>
#include <sstream>

#include "engine/runtime/Engine.h"
#include "engine/ui/Widgets.h"

namespace game {

namespace {
constexpr float kReferenceWidth = 1080.0f;
// The order is shared with the coordinate pairs in TextLocXY and with the strings listed in
// OnDrawInterface; a change to one needs the same change in the others.
constexpr std::array<const char*, 4> kTextPaths = {"/Canvas/TextLevel", "/Canvas/TextTiles",
                                                   "/Canvas/TextTime", "/Canvas/TextBest"};

engine::ObjectRef Find(engine::Engine& eng, std::string_view path) {
    engine::Object* o = eng.FindPath(path);
    return o != nullptr ? o->Ref() : engine::ObjectRef();
}

void SetRectSize(const engine::ObjectRef& ref, engine::Vec2 size) {
    if (engine::Object* o = ref.Get()) {
        if (auto* rect = o->GetComponent<engine::UiRect>()) {
            rect->size = size;
        }
    }
}
}  // namespace

void UI_Script::OnStart() {
    engine::Engine& eng = Eng();
    // Shared state outlives a scene load, so strings from an earlier scene would otherwise be
    // drawn again.
    shared.UiTextLevelStr.clear();
    shared.UiTextTilesStr.clear();
    shared.UiTextTimeStr.clear();
    shared.UiTextBestStr.clear();
    titleImage_ = Find(eng, "/Canvas/TitleImage");
    barBack_ = Find(eng, "/Canvas/ProgressBarBack");
    bar_ = Find(eng, "/Canvas/ProgressBar");
    for (size_t i = 0; i < texts_.size(); ++i) {
        texts_[i] = Find(eng, kTextPaths[i]);
    }

    const float w = static_cast<float>(eng.ScreenWidth());
    const float h = static_cast<float>(eng.ScreenHeight());
    const float s = w / kReferenceWidth;
    ScaleRateX = s;
    if (engine::Object* title = titleImage_.Get()) {
        title->SetLocalScale(engine::Vec3(s, s, 1.0f));
        title->SetPosition(engine::Vec3(std::floor(w / 2.0f), h - 72.5f * s, 0.0f));
    }
    std::ostringstream line;
    line << "Screen = " << eng.ScreenWidth() << " " << eng.ScreenHeight() << " " << s << " "
         << 135.0f * s;
    eng.GetLog().Info(line.str());
    for (const engine::ObjectRef* bar : {&barBack_, &bar_}) {
        if (engine::Object* o = bar->Get()) {
            o->SetLocalScale(engine::Vec3(1.0f, s, 2.0f));
            o->SetPosition(engine::Vec3(35.0f * s, h - 135.0f * s, 0.0f));
        }
    }
    SetRectSize(barBack_, engine::Vec2(900.0f * s, 22.0f * s));
    SetRectSize(bar_, engine::Vec2(900.0f * s, 20.0f * s));
    for (size_t i = 0; i < texts_.size(); ++i) {
        engine::Object* o = texts_[i].Get();
        if (o == nullptr) {
            continue;
        }
        // Entries come in x, y pairs, with y measured down from the top: at a width of 540 the
        // third text lands at x 83.5, y h - 62.5.
        const float x = TextLocXY[i * 2] * s;
        const float y = h - TextLocXY[i * 2 + 1] * s;
        o->SetPosition(engine::Vec3(x, y, 0.0f));
        if (auto* text = o->GetComponent<engine::Text>()) {
            // The cast drops the fraction: a width of 720 gives 29.33, so size 29.
            text->fontSize = static_cast<int>(44.0f * s);
        }
    }
}

void UI_Script::OnDrawInterface() {
    // Without the first text nothing is copied, the bar's scale included.
    if (!texts_[0]) {
        return;
    }
    const std::array<const std::string*, 4> copied = {&shared.UiTextLevelStr,
                                                      &shared.UiTextTilesStr, &shared.UiTextTimeStr,
                                                      &shared.UiTextBestStr};
    for (size_t i = 0; i < texts_.size(); ++i) {
        engine::Object* o = texts_[i].Get();
        auto* text = o != nullptr ? o->GetComponent<engine::Text>() : nullptr;
        // Comparing first leaves a text alone while its string stays the same.
        if (text != nullptr && text->text != *copied[i]) {
            text->text = *copied[i];
        }
    }
    if (engine::Object* o = bar_.Get()) {
        const engine::Vec3 scale(shared.ProgressBarVal, 1.0f, 1.0f);
        if (o->LocalScale() != scale) {
            o->SetLocalScale(scale);
        }
    }
}

void UI_Script::BottonProc1() {
    Eng().GetLog().Info("B1 OK");
}

}  // namespace game
