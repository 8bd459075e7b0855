#include "engine/ui/InterfaceLayer.h"

#include "engine/ui/UiComponents.h"

namespace engine {

std::shared_ptr<UiSystem> AttachInterface(Engine& engine, bool drawn,
                                          std::shared_ptr<UiSystem> ready) {
    RegisterUiComponents(engine.Registry());
    auto ui = ready != nullptr ? std::move(ready)
                               : std::make_shared<UiSystem>(drawn ? UiSystem::Pictures::Now
                                                                  : UiSystem::Pictures::WhenNeeded);
    // What the last layout was made for. Objects made or switched on since (a scene loaded at
    // the end of the last frame, a dialog opened) are laid out before they start.
    struct Seen {
        size_t objects = static_cast<size_t>(-1);
        uint64_t created = static_cast<uint64_t>(-1);
        uint64_t activations = static_cast<uint64_t>(-1);
        int width = -1, height = -1;

        bool Same(const Engine& e, const World& w) const {
            return w.ObjectCount() == objects && w.CreatedCount() == created &&
                   w.ActivationChanges() == activations && e.ScreenWidth() == width &&
                   e.ScreenHeight() == height;
        }
        void Note(const Engine& e, const World& w) {
            objects = w.ObjectCount();
            created = w.CreatedCount();
            activations = w.ActivationChanges();
            width = e.ScreenWidth();
            height = e.ScreenHeight();
        }
    };
    auto seen = std::make_shared<Seen>();
    engine.AddSystem(FramePhase::Input, [ui, seen, &engine] {
        World& world = engine.GetWorld();
        if (!seen->Same(engine, world)) {
            ui->Layout(world, engine.ScreenWidth(), engine.ScreenHeight());
            seen->Note(engine, world);
        }
        // Before behaviours read the pointer: a press on a button is never the game's.
        ui->TrackPress(engine.GetInput());
        engine.GetInput().SetPointerOnInterface(ui->PressBeganOnWidget());
    });
    engine.AddSystem(FramePhase::Interface, [ui, seen, drawn, &engine] {
        World& world = engine.GetWorld();
        const Input& input = engine.GetInput();
        // Undrawn, the layout is only wanted where a press lands and for what is new: a
        // finger held on the field (the paddle's drag) or no finger at all needs none.
        if (!drawn && !input.PointerDown() && !ui->PointerCaptured() && seen->Same(engine, world)) {
            return;
        }
        ui->Frame(world, input, engine.ScreenWidth(), engine.ScreenHeight(),
                  drawn ? &engine.InterfaceDrawList() : nullptr);
        seen->Note(engine, world);
    });
    return ui;
}

}  // namespace engine
