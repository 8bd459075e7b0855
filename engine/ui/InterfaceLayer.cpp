#include "engine/ui/InterfaceLayer.h"

#include "engine/ui/UiComponents.h"

namespace engine {

std::shared_ptr<UiSystem> AttachInterface(Engine& engine, bool drawn) {
    RegisterUiComponents(engine.Registry());
    auto ui = std::make_shared<UiSystem>();
    // Objects made since the last layout (a scene loaded at the end of the last frame, a
    // prefab placed late) are laid out before they start; a frame that made nothing keeps the
    // layout of the interface phase before it.
    struct Seen {
        size_t objects = static_cast<size_t>(-1);
        uint64_t created = static_cast<uint64_t>(-1);
    };
    auto seen = std::make_shared<Seen>();
    const auto note = [seen](const World& world) {
        seen->objects = world.ObjectCount();
        seen->created = world.CreatedCount();
    };
    engine.AddSystem(FramePhase::Input, [ui, seen, note, &engine] {
        World& world = engine.GetWorld();
        if (world.ObjectCount() == seen->objects && world.CreatedCount() == seen->created) {
            return;
        }
        ui->Layout(world, engine.ScreenWidth(), engine.ScreenHeight());
        note(world);
    });
    engine.AddSystem(FramePhase::Interface, [ui, note, drawn, &engine] {
        ui->Frame(engine.GetWorld(), engine.GetInput(), engine.ScreenWidth(), engine.ScreenHeight(),
                  drawn ? &engine.InterfaceDrawList() : nullptr);
        note(engine.GetWorld());
    });
    return ui;
}

}  // namespace engine
