// libFuzzer target: any JSON read as a scene, a scene part and an object template must build
// what it can and log the rest, never crash, hang or leave a creation handler uncalled.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/Engine.h"

namespace {

// Takes every kind of field data can set and touches what it was given.
class Probe final : public engine::BehaviourOf<Probe> {
  public:
    int whole = 0;
    float number = 0.0f;
    bool flag = false;
    std::string text;
    engine::Vec3 place{0.0f};
    engine::Quat turn{1.0f, 0.0f, 0.0f, 0.0f};
    engine::ObjectRef other;
    std::vector<int> wholes;
    std::vector<engine::ObjectRef> others;
    std::array<float, 3> three{};
    bool created = false;

    void OnCreate() override { created = true; }
    void OnFrame() override {
        if (!created)
            std::abort();  // a behaviour left without its creation handler
        if (engine::Object* o = other.Get())
            o->SetActive(o->ActiveSelf());
        for (const engine::ObjectRef& r : others)
            (void)r.Get();
    }
    void Ping(int) {}
};

struct Harness {
    Harness() {
        engine::EngineConfig config;
        config.assetRoot = TB_FUZZ_ASSETS;
        config.logToConsole = false;
        eng = std::make_unique<engine::Engine>(config);
        eng->Registry()
            .Add<Probe>("Probe")
            .Field("whole", &Probe::whole)
            .Field("number", &Probe::number)
            .Field("flag", &Probe::flag)
            .Field("text", &Probe::text)
            .Field("place", &Probe::place)
            .Field("turn", &Probe::turn)
            .Field("other", &Probe::other)
            .Field("wholes", &Probe::wholes)
            .Field("others", &Probe::others)
            .Field("three", &Probe::three)
            .Message("Ping", &Probe::Ping);
    }
    std::unique_ptr<engine::Engine> eng;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Harness h;
    engine::Json j = engine::Json::parse(data, data + size, nullptr, false);
    if (j.is_discarded())
        return 0;
    // The same data as a scene, as a part the scene may include and as a template, so that
    // it can include and instantiate itself.
    engine::Resources& res = h.eng->GetResources();
    res.Provide("Scenes/Fuzz", j);
    res.Provide("Fuzz/Part", j);
    res.Provide("Fuzz/Template", std::move(j));
    if (!h.eng->LoadSceneNow("Fuzz"))
        std::abort();
    h.eng->Instantiate("Fuzz/Template", engine::Vec3(0.0f), engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
    h.eng->Frame(1.0f / 60.0f);
    h.eng->Frame(1.0f / 60.0f);
    if (h.eng->GetWorld().ObjectCount() > 30000)
        std::abort();  // the limits on one load did not hold
    h.eng->GetWorld().Clear();
    h.eng->GetLog().ClearCaptured();
    return 0;
}
