/*
 * Turns a level index into the path of its text resource. ResourcePath checks the index, reads the
 * name from the table and puts in front of it the folder that FolderFor picks from the name's
 * fifth character. The table is constant and no other state is kept, so the same index gives the
 * same path on each call.
 */
#include "game/Scripts/TableName.h"

namespace game {

// clang-format off
const std::array<std::string_view, 241> TableName::NameLevelbuf = {
    // 0
    "01_me_Y33", "02_me_Y27", "03_me_Y03", "04_me_Y29", "10_sp_Y151", "05_me_Y22", "06_me_L16", "07_me_Y16", "08_me_Y31", "01_sp_Y152",
    // 10
    "09_me_Y36", "10_me_L10", "11_me_Y35", "12_me_L23", "03_sp_Y153", "13_me_Y17", "14_me_Y23", "15_me_Y15", "16_me_Y28", "02_sp_Y154",
    // 20
    "17_me_L26", "18_me_L31", "19_me_Y30", "20_me_Y13", "04_sp_Y157", "21_me_Y25", "22_me_Y39", "23_me_L03", "24_me_L21", "05_sp_Y155",
    // 30
    "25_me_Y04", "26_me_Y24", "27_me_Y37", "28_me_Y14", "08_sp_Y158", "29_me_L22", "30_me_L09", "31_me_Y09", "32_me_Y40", "11_sp_Y159",
    // 40
    "33_me_Y05", "34_me_L05", "35_me_Y12", "36_me_Y11", "10_sp_Y151", "37_me_Y07", "38_me_Y21", "39_me_Y38", "40_me_L13", "01_sp_Y152",
    // 50
    "41_me_Y20", "42_me_L19", "43_me_Y08", "44_me_Y26", "03_sp_Y153", "45_me_Y02", "46_me_L12", "47_me_L06", "48_me_Y01", "02_sp_Y154",
    // 60
    "49_me_Y18", "50_me_L29", "51_me_Y06", "52_me_L25", "04_sp_Y157", "53_me_L07", "54_me_Y10", "55_me_L01", "56_me_L18", "05_sp_Y155",
    // 70
    "57_me_Y32", "58_me_Y34", "59_me_L14", "60_me_L30", "08_sp_Y158", "01_mm_Y76", "02_mm_Y72", "03_mm_Y75", "04_mm_Y79", "11_sp_Y159",
    // 80
    "05_mm_Y68", "06_mm_Y56", "07_mm_Y51", "08_mm_Y55", "10_sp_Y151", "09_mm_Y63", "10_mm_Y69", "11_mm_Y80", "12_mm_Y61", "01_sp_Y152",
    // 90
    "13_mm_Y45", "14_mm_Y70", "15_mm_L79", "16_mm_Y49", "03_sp_Y153", "17_mm_Y71", "18_mm_Y64", "19_mm_Y48", "20_mm_Y42", "02_sp_Y154",
    // 100
    "21_mm_L64", "22_mm_L59", "23_mm_Y52", "24_mm_Y62", "04_sp_Y157", "25_mm_L77", "26_mm_Y41", "27_mm_Y54", "28_mm_L72", "05_sp_Y155",
    // 110
    "29_mm_Y53", "30_mm_Y66", "31_mm_L62", "32_mm_L50", "08_sp_Y158", "33_mm_L44", "34_mm_Y59", "35_mm_Y44", "36_mm_Y78", "11_sp_Y159",
    // 120
    "37_mm_L45", "38_mm_L56", "39_mm_Y57", "40_mm_Y67", "10_sp_Y151", "41_mm_Y50", "42_mm_L51", "43_mm_Y46", "44_mm_Y65", "01_sp_Y152",
    // 130
    "45_mm_Y77", "46_mm_L46", "47_mm_L73", "48_mm_Y43", "03_sp_Y153", "49_mm_L47", "50_mm_Y47", "51_mm_Y73", "52_mm_L80", "02_sp_Y154",
    // 140
    "53_mm_L55", "54_mm_L70", "55_mm_Y58", "56_mm_L75", "04_sp_Y157", "57_mm_L43", "58_mm_Y74", "59_mm_Y60", "60_mm_L58", "05_sp_Y155",
    // 150
    "01_mh_L83", "02_mh_Y142", "03_mh_L90", "04_mh_Y145", "08_sp_Y158", "05_mh_Y101", "06_mh_Y138", "07_mh_Y122", "08_mh_Y134", "11_sp_Y159",
    // 160
    "09_mh_Y130", "10_mh_Y129", "11_mh_Y120", "12_mh_Y136", "10_sp_Y151", "13_mh_L87", "14_mh_L94", "15_mh_Y149", "16_mh_Y96", "01_sp_Y152",
    // 170
    "17_mh_Y141", "18_mh_Y118", "19_mh_Y113", "20_mh_Y124", "03_sp_Y153", "61_mh_Y81", "62_mh_Y107", "63_mh_Y95", "64_mh_Y88", "06_sp_Y161",
    // 180
    "21_mh_Y102", "22_mh_Y150", "23_mh_Y143", "24_mh_Y125", "02_sp_Y154", "25_mh_Y109", "26_mh_Y97", "27_mh_Y103", "28_mh_Y133", "04_sp_Y157",
    // 190
    "29_mh_L85", "30_mh_Y135", "31_mh_Y114", "32_mh_Y108", "05_sp_Y155", "33_mh_Y94", "34_mh_Y98", "35_mh_Y126", "36_mh_Y121", "08_sp_Y158",
    // 200
    "37_mh_Y148", "38_mh_Y93", "39_mh_Y147", "40_mh_Y105", "11_sp_Y159", "41_mh_L93", "42_mh_Y99", "43_mh_Y112", "44_mh_Y115", "10_sp_Y151",
    // 210
    "45_mh_Y91", "46_mh_Y106", "47_mh_Y86", "48_mh_Y92", "01_sp_Y152", "49_mh_L81", "50_mh_Y82", "51_mh_Y110", "52_mh_Y89", "03_sp_Y153",
    // 220
    "53_mh_Y131", "54_mh_Y104", "55_mh_Y85", "56_mh_Y100", "02_sp_Y154", "57_mh_Y116", "58_mh_Y123", "59_mh_Y111", "60_mh_Y144", "04_sp_Y157",
    // 230
    "02_sp_Y154", "03_sp_Y153", "04_sp_Y157", "05_sp_Y155", "06_sp_Y161", "07_sp_Y156", "09_sp_Y160", "10_sp_Y151", "11_sp_Y159", "01_sp_Y152",
    "",
};
// clang-format on

std::string_view TableName::FolderFor(std::string_view levelName) {
    // Reading past the end of a string_view is undefined, so a name of four characters or fewer,
    // the empty one included, gets '\0' and falls to the default folder.
    const char letter = levelName.size() > 4 ? levelName[4] : '\0';
    // In "01_me_Y33" character 4 is 'e', which has no case of its own and takes LevelE;
    // "10_sp_Y151" has 'p' and takes LevelS.
    switch (letter) {
        case 'h':
            return "LevelTab/LevelH/";
        case 'm':
            return "LevelTab/LevelM/";
        case 'p':
            return "LevelTab/LevelS/";
        default:
            return "LevelTab/LevelE/";
    }
}

std::string TableName::ResourcePath(int levelIndex) {
    // The bound is kLevelCount, 240, and not the array's size of 241, so that index 240 gives an
    // empty path and not a bare folder.
    if (levelIndex < 0 || levelIndex >= kLevelCount) {
        return {};
    }
    // Names repeat in the table: indices 4 and 44 both hold "10_sp_Y151" and so share one
    // resource, which means that a name can't be turned back into a single index. The numbers
    // within names don't follow the play order either: index 175 is "61_mh_Y81" and index 180 is
    // "21_mh_Y102".
    const std::string_view name = NameLevelbuf[static_cast<size_t>(levelIndex)];
    // The views are copied into a new string that the caller owns: index 75 gives
    // "LevelTab/LevelM/01_mm_Y76".
    return std::string(FolderFor(name)) + std::string(name);
}

}  // namespace game
