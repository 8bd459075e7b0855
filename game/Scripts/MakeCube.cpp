/*
 * Builds a board of physical objects from a layout text and keeps its tile counts right while it
 * is played. LoadResourceData fetches a level's text, BufferToCobe splits it at '*', and
 * BufferToCobeOne turns one record into an object under the layout root; the editor's load feeds a
 * local file through the same two builders. The counts live in the shared state, and records of
 * kind S are the ones counted. OnFrame looks after the standing board by removing escaped tiles
 * and waking raised ones, and the editor's save writes the children back out as records.
 */
#include "game/Scripts/MakeCube.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>
#include <vector>

#include "engine/physics/PhysicsComponents.h"
#include "engine/render/RenderComponents.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Widgets.h"
#include "game/Scripts/LayoutText.h"
#include "game/Scripts/SceneNames.h"
#include "game/Scripts/TableName.h"

namespace game {

using engine::Object;
using engine::Vec3;

namespace {
constexpr std::string_view kLayoutRootName = names::kLayoutRoot;
constexpr std::string_view kTogglePath = "UiPanel/MenuPanel/Canvas/Editor/KinematicToggle";
// Taken off a record's z to make it local to the root. With the root at (0, 0, 25), a record z of
// 60 becomes local 35 and world 60 again, which matters because the editor's save writes world
// positions.
constexpr float kLayoutRootZ = 25.0f;
// Twice a second is often enough to notice a tile that left the field.
constexpr float kStrayCheckSeconds = 0.5f;
// After this long without a tile going, the raised tiles are woken once.
constexpr float kQuietBeforeWaking = 8.0f;
constexpr float kRaisedAbove = 2.0f;
// Well outside the walls (X 72 to 128) and below the floor: only a tile that escaped is there.
constexpr float kFieldFloorY = -4.0f;
constexpr float kFieldMinX = 60.0f;
constexpr float kFieldMaxX = 140.0f;
constexpr float kFieldMinZ = -20.0f;
constexpr float kFieldMaxZ = 140.0f;

std::string BoolWord(bool b) {
    return b ? "True" : "False";
}
}  // namespace

Object* MakeCube::LayoutRoot() const {
    return Eng().Find(kLayoutRootName);
}

// Both references stay empty if the scene lacks the objects, and the methods that use them check
// for that. FinalFlag is reset because the shared state outlives the scene.
void MakeCube::OnCreate() {
    if (Object* root = LayoutRoot()) {
        MjMastObj = root->Ref();
    }
    if (Object* toggle = Eng().FindPath(kTogglePath)) {
        KinematicToggle = toggle->Ref();
    }
    shared.FinalFlag = 0;
}

void MakeCube::OnFrame() {
    const float dt = Eng().GetTime().deltaTime;
    if (shared.TriggerDelayTime > 0.0f) {
        shared.TriggerDelayTime -= dt;
    }
    // Starts at 0, so the first check runs in the first frame and later ones follow at half-second
    // intervals.
    strayCheckIn_ -= dt;
    if (strayCheckIn_ <= 0.0f) {
        strayCheckIn_ = kStrayCheckSeconds;
        TakeOffStrayTiles();
    }
    // removalsSeen_ starts at -1, so a CardEatCount of 0 already counts as a change in the first
    // frame and the quiet time begins from there.
    if (shared.CardEatCount != removalsSeen_) {
        removalsSeen_ = shared.CardEatCount;
        quietFor_ = 0.0f;
    } else if ((quietFor_ += dt) >= kQuietBeforeWaking) {
        // Starting the quiet time again means that the waking repeats after another 8 seconds for
        // as long as CardEatCount stays the same.
        quietFor_ = 0.0f;
        WakeRaisedTiles();
    }
}

void MakeCube::WakeRaisedTiles() {
    Object* root = MjMastObj.Get();
    for (size_t i = 0; root != nullptr && i < root->ChildCount(); ++i) {
        Object* tile = root->Child(i);
        if (tile == nullptr || tile->Position().y < kRaisedAbove) {
            continue;
        }
        // A raised tile that fell asleep after its support went would hang there for ever,
        // out of the balls' reach; woken, it comes down if nothing holds it.
        if (auto* body = tile->GetComponent<engine::RigidBody>();
            body != nullptr && !body->IsKinematic()) {
            body->WakeUp();
        }
    }
}

// Kinds S and C are taken off when they leave the field, while other kinds, such as B, are left
// where they are. A tile already scheduled for removal is skipped, so it cannot be subtracted from
// CardAmount twice.
void MakeCube::TakeOffStrayTiles() {
    Object* root = MjMastObj.Get();
    for (size_t i = 0; root != nullptr && i < root->ChildCount(); ++i) {
        Object* tile = root->Child(i);
        if (tile == nullptr || tile->Name().empty() || tile->IsRemovalScheduled()) {
            continue;
        }
        const char kind = tile->Name()[0];
        const Vec3 p = tile->Position();
        // The limits themselves count as outside: a tile at x 60 or y -4 is taken off, one at x 61
        // and y 0 with z 50 stays.
        const bool inField = p.y > kFieldFloorY && p.x > kFieldMinX && p.x < kFieldMaxX &&
                             p.z > kFieldMinZ && p.z < kFieldMaxZ;
        if ((kind != 'S' && kind != 'C') || inField) {
            continue;
        }
        // A tile that got out of the walled field (through a wall or the floor) can never be
        // hit again; left on the count it would keep the level from ever ending.
        Eng().GetLog().Info("Tile out of the field: " + tile->Name());
        tile->SetName(std::string(names::kGone));
        // Matches the count made in BufferToCobe, where kind S alone adds to the tiles.
        // CardEatCount is not raised, so a stray tile does not restart the quiet time.
        if (kind == 'S') {
            shared.CardAmount -= 1;
        }
        Eng().Remove(*tile);
    }
}

// The counts are zeroed before loading so that a failed load leaves 0 and not the last board's
// number. The bodies are set non-kinematic after the load because the call reaches just the
// children that exist by then.
void MakeCube::Start0(int levelIndex) {
    Eng().GetLog().Info("Start0...");
    shared.FinalFlag = 0;
    shared.CardDefAmount = 0;
    shared.CardAmount = 0;
    LoadResourceData(levelIndex);
    SetAllObjToKinematic(false);
    shared.CardDefAmount = shared.CardAmount;
}

// Resets the flag and the counts without building anything; the index is ignored.
void MakeCube::StartFile(int) {
    Eng().GetLog().Info("Start File ...");
    shared.FinalFlag = 0;
    shared.CardDefAmount = 0;
    shared.CardAmount = 0;
}

// Adds to whatever already stands under the root and clears nothing itself. LastBuild and
// LevelLoadFailed are reset first, so an early return does not leave the result of an earlier
// level behind.
void MakeCube::LoadResourceData(int levelIndex) {
    shared.LevelLoadFailed = false;
    LastBuild = BuildResult{};
    const std::string path = TableName::ResourcePath(levelIndex);
    Object* root = MjMastObj.Get();
    if (root == nullptr) {
        root = LayoutRoot();
    }
    // An empty path or an index past the last level gives no text and so ends in the same failure
    // branch as a missing resource.
    const std::optional<std::string> text = (path.empty() || levelIndex >= TableName::kLevelCount)
                                                ? std::nullopt
                                                : Eng().GetResources().GetText(path);
    if (!text || root == nullptr) {
        shared.LevelLoadFailed = true;
        Eng().GetLog().Error(!text ? "level layout missing: index " + std::to_string(levelIndex) +
                                         " " + path
                                   : std::string("layout root MjMastObj missing"));
        return;
    }
    FileLevelTabDef = LayoutText::RemoveDecoration(*text);
    const BuildResult result = BufferToCobe(Eng(), *root, FileLevelTabDef);
    LastBuild = result;
    shared.CardDefAmount = result.tiles;
    shared.CardAmount = result.tiles;
    // A layout can be read and still yield no counted tile, for example when it holds blocks
    // alone; that is a failed load too. A refused layout has already been logged by BufferToCobe.
    if (result.tiles == 0) {
        shared.LevelLoadFailed = true;
        if (!result.refused) {
            Eng().GetLog().Error("level layout has no tile: " + path);
        }
    }
}

// False does not mean failure: a C or B object is built and still returns false, because the
// result says just whether to count a tile. Failures show in result.skipped, except for a piece
// that is no record, which is passed over uncounted.
bool MakeCube::BufferToCobeOne(engine::Engine& engine, Object& root, std::string_view piece,
                               BuildResult& result) {
    LayoutRecord record;
    size_t badField = 0;
    switch (LayoutText::ParseRecord(piece, record, &badField)) {
        case RecordStatus::NotARecord:
            return false;
        case RecordStatus::Short:
            // The editor never writes such a record; reading on would take its scale from nowhere.
            engine.GetLog().Info("layout record skipped, too few fields: " + std::string(piece));
            ++result.skipped;
            return false;
        case RecordStatus::BadNumber:
            // Building it would put an object at a garbage place.
            engine.GetLog().Info("layout record skipped, field " + std::to_string(badField) +
                                 " is not a number: " + std::string(piece));
            ++result.skipped;
            return false;
        case RecordStatus::Ok:
            break;
    }
    const int face = record.face;
    const Vec3 position = record.position;
    const Vec3 rotation = record.rotation;
    const Vec3 scale = record.scale;
    const std::string_view type = record.type;

    const std::string templatePath = "Fbx/" + std::string(type);
    // Checked before Instantiate so that an unknown type is logged by name and costs one record,
    // not the whole layout.
    if (!engine.Builder().HasTemplate(templatePath)) {
        engine.GetLog().Info("layout record skipped, no template " + templatePath);
        ++result.skipped;
        return false;
    }
    Object* o = engine.Instantiate(templatePath, Vec3(0.0f), engine::QuatFromEuler(rotation));
    if (o == nullptr) {
        ++result.skipped;
        return false;
    }
    // Parent first, then position and scale, because both are local values measured against the
    // root.
    o->SetParent(&root, true);
    o->SetLocalPosition({position.x, position.y, position.z - kLayoutRootZ});
    o->SetLocalScale(scale);

    const char kind = type.empty() ? '\0' : type[0];
    if (auto* body = o->GetComponent<engine::RigidBody>()) {
        // Every layout is checked to rest as placed, so the board need not settle first.
        body->settings.startAsleep = true;
    }
    // These three kinds take the material of their face number in slot 0; other kinds keep what
    // the template gave them.
    if (kind == 'C' || kind == 'B' || kind == 'S') {
        auto* renderer = o->GetComponent<engine::MeshRenderer>();
        if (renderer != nullptr) {
            engine::MaterialPtr material =
                engine.GetResources().GetMaterial(LayoutText::FaceMaterialPath(face));
            if (renderer->materials.empty()) {
                renderer->materials.push_back(std::move(material));
            } else {
                renderer->materials[0] = std::move(material);
            }
        }
    }
    // Later code reads the name back: TakeOffStrayTiles takes the first letter as the kind, and
    // the editor's save splits it at the commas.
    o->SetName(LayoutText::BuiltName(type, face, record.nameNumber));
    ++result.built;
    return kind == 'S';
}

BuildResult MakeCube::BufferToCobe(engine::Engine& engine, Object& root, std::string_view text) {
    BuildResult result;
    // Records are counted by their '*' before anything is built, so a refusal leaves the root
    // untouched. Exactly 2000 pass, 2001 are refused.
    if (const auto records = static_cast<std::size_t>(std::count(text.begin(), text.end(), '*'));
        records > kMaxLayoutRecords) {
        engine.GetLog().Error("layout refused: " + std::to_string(records) +
                              " records, more than " + std::to_string(kMaxLayoutRecords));
        result.refused = true;
        return result;
    }
    for (std::string_view piece : LayoutText::Split(text, '*')) {
        if (BufferToCobeOne(engine, root, piece, result)) {
            ++result.tiles;
        }
    }
    return result;
}

// Reaches the root's direct children that have a rigid body; bodies deeper down are not changed.
void MakeCube::SetAllObjToKinematic(bool flag) {
    Object* root = LayoutRoot();
    if (root == nullptr) {
        return;
    }
    for (Object* child : root->Children()) {
        if (auto* body = child->GetComponent<engine::RigidBody>()) {
            body->SetKinematic(flag);
        }
    }
}

void MakeCube::CheckKinematicToggle() {
    Object* toggleObject = KinematicToggle.Get();
    auto* toggle = toggleObject != nullptr ? toggleObject->GetComponent<engine::Toggle>() : nullptr;
    if (toggle == nullptr) {
        return;
    }
    // Acts when the toggle and KinematicFlago differ, so the bodies are not set again on each
    // call. The flag starts true, so a first call with the toggle off releases them.
    if (toggle->isOn && !KinematicFlago) {
        Eng().GetLog().Info("CheckKinematicToggle " + BoolWord(true));
        SetAllObjToKinematic(true);
        KinematicFlago = true;
    } else if (!toggle->isOn && KinematicFlago) {
        Eng().GetLog().Info("CheckKinematicToggle " + BoolWord(false));
        SetAllObjToKinematic(false);
        KinematicFlago = false;
    }
}

// Replaces slot 0, or adds it if the renderer has no material; further slots stay. Face 7 gives a
// path ending in MjColor7.
void MakeCube::ChangeCubeMaterial(Object& object, int face) {
    auto* renderer = object.GetComponent<engine::MeshRenderer>();
    if (renderer == nullptr) {
        return;
    }
    engine::MaterialPtr material =
        Eng().GetResources().GetMaterial("CellsMaterils/Genel/MjColor" + std::to_string(face));
    if (renderer->materials.empty()) {
        renderer->materials.push_back(std::move(material));
    } else {
        renderer->materials[0] = std::move(material);
    }
}

// The layout editor -------------------------------------------------------------------------

void MakeCube::OnButton_Save() {
    DemoSaveMastObjsData();
}

void MakeCube::OnButton_Load() {
    // The old objects go first because DemoLoadDatas just adds to the root.
    if (Object* root = LayoutRoot()) {
        for (Object* child : root->Children()) {
            Eng().Remove(*child);
        }
    }
    DemoLoadDatas();
}

void MakeCube::DemoSaveMastObjsData() {
    engine::Log& log = Eng().GetLog();
    log.Info("DemoSaveMastObjsData ");
    Object* root = LayoutRoot();

    std::string content;
    int k = 1;
    for (Object* child : root != nullptr ? root->Children() : std::vector<Object*>{}) {
        const std::string& name = child->Name();
        log.Info("DemoSaveMastObjsData " + std::to_string(k) + " " + name);
        const std::vector<std::string_view> parts = LayoutText::Split(name, ',');
        // The first three characters are the type code, so a shorter first part cannot be written
        // as a record. Reading parts[0] relies on Split giving at least one piece, even for an
        // empty name.
        if (parts[0].size() < 3) {
            log.Info("DemoSaveMastObjsData skipped, no type code in " + name);
            continue;
        }
        std::string line(1, '"');
        line += parts[0].substr(0, 3);
        line += ',';
        // Missing number fields are filled with 000, so the pose that follows keeps its place: a
        // name S01,005 becomes S01,005,000, and then the position.
        if (parts.size() == 1) {
            line += "000,000,";
        } else if (parts.size() == 2) {
            line += std::string(parts[1]) + ",000,";
        } else {
            log.Info("strs.Length " + std::to_string(parts.size()));
            line += std::string(parts[1]) + "," + std::string(parts[2]) + ",";
        }
        line += LayoutText::PositionToString(child->Position());
        line += LayoutText::RotateToString(child->EulerAngles());
        line += LayoutText::ScaleToString(child->LocalScale());
        // The '*' ends the record. The quotes and the plus sign around it are stripped by
        // TrimEditorChars when the file is loaded.
        line += "*\"+";
        log.Info("str " + line);
        content += line + "\n";
        ++k;
        log.Info("Save.... " + line);
    }
    content += ",\n";

    // Write beside the old file and swap, so a failed save never destroys the last good one.
    const std::filesystem::path target(kEditorFile);
    const std::filesystem::path temp(std::string(kEditorFile) + ".tmp");
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        // Flushing here brings a write error to light before the swap, and leaving the block
        // closes the stream so that the file is not open during the rename.
        if (!out || !(out << content) || !out.flush()) {
            log.Error("DemoSaveMastObjsData cannot write " + temp.string() + ": " +
                      std::error_code(errno, std::generic_category()).message());
            std::error_code ignored;
            std::filesystem::remove(temp, ignored);
            return;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, target, ec);
    if (ec) {
        log.Error("DemoSaveMastObjsData cannot replace " + target.string() + ": " + ec.message());
        std::filesystem::remove(temp, ec);
    }
}

namespace {
// Strips the listed characters, the letter z among them, from both ends and leaves those inside
// alone. A line made of nothing else gives an empty view. The result points into s, so s must
// outlive it.
std::string_view TrimEditorChars(std::string_view s) {
    constexpr std::string_view kTrim = "\" +\r\t'z";
    const size_t first = s.find_first_not_of(kTrim);
    if (first == std::string_view::npos) {
        return {};
    }
    const size_t last = s.find_last_not_of(kTrim);
    return s.substr(first, last - first + 1);
}
}  // namespace

void MakeCube::DemoLoadDatas() {
    std::string error;
    const std::optional<std::string> bytes =
        engine::ReadBoundedFile(kEditorFile, engine::kMaxResourceBytes, error);
    if (!bytes) {
        std::error_code ec;
        // A file that does not exist is passed over quietly; one that exists but cannot be read,
        // or is too large, is logged.
        if (std::filesystem::exists(kEditorFile, ec)) {
            Eng().GetLog().Error(std::string(kEditorFile) + " " + error);
        }
        return;
    }
    std::istringstream in(*bytes);
    std::string collected;
    std::string line;
    while (std::getline(in, line)) {
        // Empty lines and lines starting with a slash are ignored. The rest are joined without a
        // separator, so the '*' at the end of a saved line is what keeps two records apart.
        if (line.empty() || line.front() == '/') {
            continue;
        }
        collected += TrimEditorChars(line);
    }
    const std::string text(TrimEditorChars(collected));
    if (text.empty()) {
        return;  // no data line: nothing to build, the counts stand
    }
    FileLevelTabDef = text;
    Object* root = LayoutRoot();
    if (root == nullptr) {
        return;
    }
    const BuildResult result = BufferToCobe(Eng(), *root, FileLevelTabDef);
    // Both counts are set from the new board, replacing those of the board that OnButton_Load
    // removed.
    shared.CardDefAmount = result.tiles;
    shared.CardAmount = result.tiles;
}

}  // namespace game
