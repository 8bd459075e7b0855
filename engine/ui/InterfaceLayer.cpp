#include "engine/ui/InterfaceLayer.h"

#include "engine/ui/UiComponents.h"

namespace engine {

std::shared_ptr<UiSystem> AttachInterface(Engine& engine) {
    RegisterUiComponents(engine.Registry());
    auto ui = std::make_shared<UiSystem>();
    // A scene loaded at the end of the last frame is laid out before its objects start.
    engine.AddSystem(FramePhase::Input, [ui, &engine] {
        ui->Layout(engine.GetWorld(), engine.ScreenWidth(), engine.ScreenHeight());
    });
    engine.AddSystem(FramePhase::Interface, [ui, &engine] {
        ui->Frame(engine.GetWorld(), engine.GetInput(), engine.ScreenWidth(), engine.ScreenHeight(),
                  &engine.InterfaceDrawList());
    });
    return ui;
}

}  // namespace engine
