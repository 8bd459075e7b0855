// libFuzzer target: any text fed to the layout reader must build a sane board or nothing.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "engine/runtime/Engine.h"
#include "game/GameRegistry.h"
#include "game/Scripts/LayoutText.h"
#include "game/Scripts/MakeCube.h"

namespace {

// Built once and kept for the whole run, since loading an engine for each input would be slow. The
// root object is looked up once, so the Board scene must stay loaded.
struct Harness {
    Harness() {
        engine::EngineConfig config;
        config.assetRoot = TB_FUZZ_ASSETS;
        config.logToConsole = false;
        eng = std::make_unique<engine::Engine>(config);
        game::RegisterGameBehaviours(eng->Registry());
        if (!eng->LoadSceneNow("Board"))
            std::abort();
        root = eng->Find("MjMastObj");
    }
    std::unique_ptr<engine::Engine> eng;
    engine::Object* root = nullptr;
};

// Whatever passes IsNumber must convert to at most five digits with a sign, so 99999 is the
// largest value allowed.
void CheckFields(std::string_view piece) {
    for (std::string_view field : game::LayoutText::Split(piece, ',')) {
        if (game::LayoutText::IsNumber(field)) {
            const int v = game::LayoutText::Str2Int(field);
            if (v > 99999 || v < -99999)
                std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Harness h;
    const std::string text = game::LayoutText::RemoveDecoration(
        std::string_view(reinterpret_cast<const char*>(data), size));
    for (std::string_view piece : game::LayoutText::Split(text, '*'))
        CheckFields(piece);

    const game::BuildResult r = game::MakeCube::BufferToCobe(*h.eng, *h.root, text);
    // Some built records are not counted as tiles, so tiles may be below built. The child count
    // matches only because each input leaves the root empty.
    if (r.tiles > r.built || static_cast<size_t>(r.built) != h.root->ChildCount())
        std::abort();
    for (engine::Object* o : h.root->Children()) {
        const engine::Vec3 p = o->Position();
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            std::abort();
        h.eng->Remove(*o);
    }
    // Removed objects leave at the end of a frame; without this one they would still be children
    // when the next input is checked.
    h.eng->Frame(1.0f / 60.0f);
    return 0;
}
