// The README's table of export formats against what the dialogs offer: the
// format pop-ups' items, the endings the save dialogs keep as typed, and the
// codecs of the compression dialog. Neither may name what the other lacks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "editor/dialogs/picture_save_rules.h"
#include "media/codec_settings.h"
#include "platform/file_access.h"
#include "platform/file_dialog.h"
#include "platform/file_refs.h"
#include "platform/mac_roman.h"
#include "platform/string_list.h"
#include "test_paths.h"

namespace {

struct Row {
    std::string format;
    std::set<std::string> endings;
};

std::string trimmed(const std::string& s) {
    const size_t a = s.find_first_not_of(" `"), b = s.find_last_not_of(" `");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// The table's rows of one command, in order: "| Save Picture | PNG | `.png` |".
std::vector<Row> readme_rows(const std::string& readme, const std::string& command) {
    std::vector<Row> rows;
    std::istringstream lines(readme);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("| " + command + " |", 0) != 0) continue;
        std::vector<std::string> cells;
        std::istringstream parts(line.substr(1));
        for (std::string cell; std::getline(parts, cell, '|');) cells.push_back(trimmed(cell));
        if (cells.size() < 3) continue;
        Row row{cells[1], {}};
        std::istringstream endings(cells[2]);
        for (std::string e; std::getline(endings, e, ',');) row.endings.insert(trimmed(e).substr(1));
        rows.push_back(row);
    }
    return rows;
}

// A pop-up's list: its item count, then the items.
std::vector<std::string> string_list(short id) {
    std::vector<std::string> items;
    unsigned char item[256];
    if (!GetIndString(item, id, 1)) return items;
    const int count = std::atoi(std::string(reinterpret_cast<const char*>(item + 1), item[0]).c_str());
    for (short k = 2; k <= count + 1 && GetIndString(item, id, k); ++k) {
        std::string text;
        PSTRING_2_HFS(item, &text);
        items.push_back(text);
    }
    return items;
}

std::string readme_text() {
    std::ifstream in(std::string(KORVANE_SOURCE_DIR) + "/README.md");
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// The endings a save of the type keeps that stand for the type itself.
std::set<std::string> own_endings(OSType type) {
    const std::vector<std::string> all = save_endings(type);
    std::set<std::string> own;
    for (const std::string& e : all)
        if (e == all.front() || file_type_of_extension(e) == type) own.insert(e);
    return own;
}

}  // namespace

TEST(ExportFormats, SavePictureOffersWhatTheReadmeNames) {
    const std::vector<Row> rows = readme_rows(readme_text(), "Save Picture");
    const std::vector<std::string> items = string_list(1026);
    ASSERT_FALSE(items.empty()) << "the format pop-up's list";
    ASSERT_EQ(rows.size(), items.size());
    for (size_t k = 0; k < items.size(); ++k) {
        SCOPED_TRACE(items[k]);
        EXPECT_EQ(rows[k].format, items[k]);
        const OSType type = picture_format_type(format_of_menu_item(int16_t(k)));
        EXPECT_EQ(rows[k].endings, own_endings(type));
    }
}

TEST(ExportFormats, ExportMovieOffersWhatTheReadmeNames) {
    const std::string readme = readme_text();
    const std::vector<Row> rows = readme_rows(readme, "Export Movie");
    ASSERT_FALSE(rows.empty());
    // The output pop-up: a movie, or a picture sequence of each named kind.
    const std::vector<std::string> kinds = string_list(1030);
    ASSERT_EQ(kinds.size(), 3u);
    std::map<std::string, std::set<std::string>> byFormat;
    for (const Row& r : rows) byFormat[r.format] = r.endings;
    EXPECT_EQ(byFormat[kinds[1]], std::set<std::string>{"png"});
    EXPECT_EQ(byFormat[kinds[2]], std::set<std::string>{"tif"});
    // The movie's rows are its containers: together every ending the movie
    // save keeps, and nothing else.
    std::set<std::string> movieEndings;
    for (const Row& r : rows)
        if (r.format != kinds[1] && r.format != kinds[2]) movieEndings.insert(r.endings.begin(), r.endings.end());
    const std::vector<std::string> kept = save_endings(fourcc("MooV"));
    EXPECT_EQ(movieEndings, std::set<std::string>(kept.begin(), kept.end()));
    EXPECT_EQ(byFormat["MP4"], (std::set<std::string>{"mp4", "m4v"}));
    // The codecs, as the compression dialog lists them.
    std::string codecs;
    for (int k = 0; k < kCodecCount; ++k)
        codecs += std::string(k == 0 ? "" : k + 1 == kCodecCount ? " or " : ", ") + kCodecList[k].label;
    std::string flat = readme;
    for (char& c : flat)
        if (c == '\n') c = ' ';
    EXPECT_NE(flat.find("compressed as " + codecs), std::string::npos) << codecs;
}
