#include "treefiles/document_file.h"

#include "engine/core/world_init.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>

#include "colour/picture_files.h"
#include "engine/editing/form_check.h"
#include "engine/core/handler_messages.h"
#include "engine/editing/tree_file_bridge.h"
#include "engine/editing/tree_lifecycle.h"
#include "engine/core/tree_traversal.h"
#include "engine/core/movie_frames.h"
#include "platform/atomic_save.h"
#include "platform/error_report.h"
#include "platform/app_infos.h"
#include "platform/file_access.h"
#include "platform/file_dialog.h"
#include "platform/file_names.h"
#include "platform/file_search.h"
#include "platform/mac_roman.h"
#include "platform/read_failure.h"
#include "platform/regular_file.h"
#include "platform/sys_beep.h"
#include "treefiles/compiled_tree_files.h"
#include "engine/core/compiled_tree_shape.h"
#include "engine/core/pm_input_services.h"
#include "treefiles/run_input_files.h"
#include "treefiles/tree_file_form.h"

MovieInputHooks gMovieInputHooks;

namespace {

constexpr short kOldLayoutLastVersion = 17;
constexpr short kOldPlayModeLastVersion = 16;
constexpr short kUnbalancedLastVersion = 15;
constexpr short kOldSelectorsLastVersion = 19;
constexpr int kOldSlots = 4;
constexpr uint16_t kSoundWritten = 2;
constexpr double kTempo = 120.0;
// The largest document: the record and a block for each of 32 nodes.
constexpr size_t kLargestDocument = kDocumentRecordBytes + kMaxNodes * kFileSmallTreeBytes;

bool is_holder(const gfunc& node) { return node.id == kHolderId; }

// A length-prefixed name cut to the 63 characters a stored file reference
// holds; a picture or movie input's longer name is said (its file is found
// again by the beginning kept), the sound file's too.
void write_spec_name(ByteWriter& w, const unsigned char* name, bool input) {
    if (input) {
        if (const std::string longer = input_name_not_kept(name); !longer.empty()) KV_report_warning(longer);
    } else if (name[0] > kFileSpecNameBytes - 1) {
        std::string shown;
        PSTRING_2_HFS(name, &shown);
        KV_report_warning("The name of the input file \"" + visible_name(shown) + "\" is longer than a document keeps (" +
                          std::to_string(kFileSpecNameBytes - 1) +
                          " bytes): rename the file, or it will not be found when the document is opened again.");
    }
    uint8_t field[kFileSpecNameBytes] = {};
    unsigned char cut[256];
    std::memcpy(cut, name, size_t(name[0]) + 1);
    pstring_cut(cut, kFileSpecNameBytes - 1);
    name = cut;
    const size_t length = name[0];
    field[0] = static_cast<uint8_t>(length);
    std::memcpy(field + 1, name + 1, length);
    w.bytes(field, sizeof field);
}

void read_spec_name(ByteReader& r, unsigned char out[kFileSpecNameBytes]) {
    r.bytes(out, kFileSpecNameBytes);
    out[0] = std::min<unsigned char>(out[0], kFileSpecNameBytes - 1);
}

// Versions 15..17 keep four input slots and lie 300 bytes shorter from
// 19,616 on: everything after the slots moves up first (all 9,340 bytes),
// then the file specifications and start frames go to their new places and
// the fields of slots 5..8 are cleared.
void convert_old_record(std::vector<uint8_t>& rec) {
    rec.resize(kDocumentRecordBytes, 0);
    uint8_t* p = rec.data();
    constexpr size_t kOldTail = 19616;
    constexpr size_t kOldStarts = 19320;
    constexpr size_t kOldSpecs = 19336;
    std::memmove(p + docoff::kSoundMarker, p + kOldTail, kOldDocumentRecordBytes - kOldTail);
    std::memmove(p + docoff::kFileSpecs, p + kOldSpecs, kOldSlots * docoff::kFileSpecBytes);
    std::memmove(p + docoff::kStartFrames, p + kOldStarts, kOldSlots * 4);
    std::memset(p + docoff::kSlotOptions + kOldSlots, 0, kPMInputs - kOldSlots);
    std::memset(p + docoff::kStartFrames + kOldSlots * 4, 0, (kPMInputs - kOldSlots) * 4);
    std::memset(p + docoff::kFileSpecs + kOldSlots * docoff::kFileSpecBytes, 0,
                (kPMInputs - kOldSlots) * docoff::kFileSpecBytes);
}

void read_sound(std::span<const uint8_t> rec, sfuncSystem* world, soundsettings* sound) {
    ByteReader r(rec);
    r.seek(docoff::kSoundMarker + 2);
    if (r.u16() != kSoundWritten) {
        sound->pitch = 0;
        std::memset(sound->name, 0, sizeof sound->name);
        sound->playWithDocument = 0;
        sound->firstValue = 0.25;
        return;
    }
    sound->pitch = static_cast<int16_t>(std::clamp<int32_t>(r.i32(), -kPitchLimit, kPitchLimit));
    const double first = r.f64();
    sound->firstValue = std::isfinite(first) ? first : 0.25;
    r.seek(docoff::kPlaySound);
    sound->playWithDocument = r.u16() != 0 ? 1 : 0;
    r.seek(docoff::kSoundVolume);
    sound->volume = static_cast<int16_t>(r.u16());
    sound->folderId = r.u32();
    read_spec_name(r, sound->name);
    r.seek(docoff::kSecondSoundValue);
    const double second = r.f64();
    sound->secondValue = std::isfinite(second) ? second : 0.0;
    world->soundModeInput = r.u16() != 0 ? 1 : 0;
}

void write_sound(ByteWriter& w, const soundsettings& s) {
    w.seek(docoff::kSoundMarker);
    w.u32(kSoundWritten);
    w.i32(s.pitch);
    w.f64(s.firstValue);
    w.f64(kTempo);
    w.seek(docoff::kPlaySound);
    w.u16(s.playWithDocument);
    w.seek(docoff::kSoundVolume);
    w.u16(static_cast<uint16_t>(s.volume));
    w.u32(s.folderId);
    write_spec_name(w, s.name, false);
    w.seek(docoff::kSecondSoundValue);
    w.f64(s.secondValue);
}

// A block for a holder without a compiled tree: no nodes.
filesmalltree empty_block(short keyCount) {
    filesmalltree b{};
    b.version = kLastDocumentVersion;
    b.keyCount = keyCount;
    b.keptIdA = -1;
    b.keptIdB = -1;
    b.tag = kTreeFileTag;
    for (filegfunc& rec : b.nodes) std::fill(std::begin(rec.fathers), std::end(rec.fathers), int16_t{-1});
    return b;
}

bool read_whole_file(const std::string& path, std::vector<uint8_t>* out) {
    // Bytes past the largest document are never looked at.
    return read_regular_file(path, kLargestDocument, out, true);
}

}  // namespace

namespace {

// A moved input is looked for in the document's folder and one level of
// folders under it.
constexpr short kInputSearchMode = 1;

// The record of a file found away from the document's folder, checked as
// any input is: a regular file whose resolved path lies inside root (a file
// the user chose in the dialog has only to be regular: the user picked it).
int found_elsewhere(const FSRef& found, const std::string& root, frefinfos* out) {
    const std::filesystem::path path(found.path);
    const std::string leaf = path.filename().string();
    const FileCheck check = check_file_in_folder(root.empty() ? path.parent_path().string() : root, found.path);
    if (check != FileCheck::kReadable && !(root.empty() && check == FileCheck::kOutsideFolder)) {
        if (check != FileCheck::kMissing) KV_report_warning("The input " + file_check_message(check, leaf));
        return 0;
    }
    frefinfos file{};
    if (!HFS_2_PSTRING(leaf, file.name)) return 0;
    file.parent = FSRef{path.parent_path().string()};
    file.type = file_type_of_name(leaf);
    file.state = kFileFound;
    *out = file;
    return 1;
}

// A stored name that fills its field (to within a letter, for a name kept
// as its own bytes, which is cut between letters) may be the beginning of a
// longer one.
bool stored_name_may_be_cut(const unsigned char* name) {
    constexpr int kLongest = kFileSpecNameBytes - 1, kLongestLetter = 4;
    const bool ownBytes = name[0] >= 1 && name[1] == kSystemBytesMark;
    return name[0] >= (ownBytes ? kLongest - (kLongestLetter - 1) : kLongest);
}

// Whether the file may be the input whose stored name it begins with: a
// file (a link to one counts) of a type the input's kind can be, as its
// name gives it, and not the document being read.
bool may_be_input(const std::filesystem::path& file, const InputFileKind& kind) {
    const FSRef ref{file.string()};
    const OSType type = xFile_getType(&ref);
    if (std::find(kind.types.begin(), kind.types.end(), type) == kind.types.end()) return false;
    std::error_code ec;
    return kind.document.empty() || !std::filesystem::equivalent(file, kind.document, ec);
}

// The files of the input's kind whose name begins with `beginning`, in the
// folder and the folders `depth` levels under it (links are not followed
// into), at most `most` of them.
void files_beginning(const std::filesystem::path& folder, const std::string& beginning, const InputFileKind& kind,
                     int depth, size_t most, std::vector<std::string>* found) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end && found->size() < most;
         it.increment(ec)) {
        const bool sub = it->is_directory(ec) && !it->is_symlink(ec);
        if (sub && depth > 0) files_beginning(it->path(), beginning, kind, depth - 1, most, found);
        else if (!sub && it->path().filename().string().starts_with(beginning) && may_be_input(it->path(), kind))
            found->push_back(it->path().string());
    }
}

// A missing input whose stored name may be cut: the one file of its kind,
// where a moved input is looked for, whose name begins with it is taken and
// said, with the folder it was found in. The program's folder is searched
// after the document's only when the document's holds none; two or more
// leave the input to the usual search.
int found_by_beginning(const FSRef* folder, const std::string& stored, const InputFileKind& kind, short askMode,
                       frefinfos* out) {
    struct Place {
        std::string path;
        int depth;
        const char* what;
    };
    std::vector<Place> places = {
        {folder->path, askMode == kResolveInFolderOnly ? 0 : kInputSearchMode, "the document's folder"}};
    if (askMode != kResolveInFolderOnly && !gAppInfos.applicationFolder.path.empty())
        places.push_back({gAppInfos.applicationFolder.path, 7, "the program's folder"});
    for (const Place& place : places) {
        std::vector<std::string> found;
        files_beginning(place.path, stored, kind, place.depth, 2, &found);
        if (found.empty()) continue;
        if (found.size() > 1 || !found_elsewhere(FSRef{found[0]}, place.path, out)) return 0;
        const std::filesystem::path file(found[0]);
        const std::string below = file.parent_path().lexically_relative(place.path).string();
        std::string where;
        if (below != ".") where = " in the folder \"" + visible_name(below) + "\" of " + place.what;
        else if (place.path != folder->path) where = std::string(" in ") + place.what;
        KV_report_warning("The input whose name the document keeps as \"" + visible_name(stored) + "\" is \"" +
                          visible_name(file.filename().string()) + "\"" + where +
                          ", the one file whose name begins so.");
        return 1;
    }
    return 0;
}

}  // namespace

std::string input_name_not_kept(const unsigned char* name) {
    if (!name || name[0] <= kFileSpecNameBytes - 1) return {};
    std::string shown;
    PSTRING_2_HFS(name, &shown);
    return "The name of the input \"" + visible_name(shown) + "\" has " + std::to_string(shown.size()) +
           " bytes, more than a document keeps (" + std::to_string(kFileSpecNameBytes - 1) +
           "): the document keeps its beginning and finds the file by it again while no other picture or movie near "
           "the document begins the same way.";
}

// A slot whose file could not be had keeps what the document says of it:
// the name as stored, the start frame, de-interlace and play mode, and that
// it names a file. The document written from the world names the file
// still, with those settings: an edit made while a picture is away (the
// tools ask nothing), or after the question where it is was cancelled,
// keeps the document's link to it, and the document read once the file is
// back shows the picture again. The link goes only when the slot is given
// something else (another file, the default picture chosen).
static void keep_link_to_missing_file(PMinput* input, const unsigned char* name, uint32_t start,
                                      uint8_t deinterlace, uint8_t playMode) {
    std::memset(input->name, 0, sizeof input->name);
    std::memcpy(input->name, name, size_t(name[0]) + 1);
    input->startFrame = static_cast<int32_t>(std::min<uint32_t>(start, INT32_MAX));
    input->deinterlace = deinterlace;
    input->playMode = playMode;
    input->namesMissingFile = 1;
}

// Says which input could not be had: a warning the tools print, and the
// document window's message line.
static void tell_input_missing(const unsigned char* name, bool found) {
    static const std::string kBefore = "The input \"";
    const std::string kAfter = std::string(found ? "\" could not be opened" : "\" is missing") +
                               ": the default picture is used in its place.";
    // The name whole, whatever its bytes: a NUL or a broken sequence shows
    // escaped rather than cutting the sentence or reaching the text library.
    std::string utf8;
    PSTRING_2_HFS(name, &utf8);
    const std::string sentence = kBefore + visible_name(utf8) + kAfter;
    KV_report_warning(sentence);
    // The message line is a Mac Roman text.
    gAppInfos.messageMode = 0;
    utf8_to_mac_roman(sentence, gAppInfos.textBuffer);
    if (gAppInfos.commandProc) gAppInfos.commandProc(kShowMessageCommand, nullptr);
}

int App_resolveSFile(const FSRef* folder, const unsigned char* name, const InputFileKind& kind, frefinfos* out,
                     short askMode) {
    if (!folder || folder->path.empty() || !name || name[0] == 0) return 0;
    // A stored name is a name, never a path: a slash in it is the colon the
    // name had on the disk it came from.
    unsigned char safe[256] = {};
    std::memcpy(safe, name, size_t(name[0]) + 1);
    for (int k = 1; k <= safe[0]; ++k)
        if (safe[k] == '/') safe[k] = ':';
    std::string utf8;
    PSTRING_2_HFS(safe, &utf8);
    if (utf8.empty() || utf8 == "." || utf8 == ".." || utf8.find('\0') != std::string::npos) return 0;
    FSRef found;
    const bool there = MakeFileFSRef(folder, utf8, &found);
    if (!there && !is_single_file_name(utf8)) return 0;
    const FileCheck check = there ? check_file_in_folder(folder->path, found.path) : FileCheck::kMissing;
    if (check == FileCheck::kReadable) {
        *out = frefinfos{};
        out->parent = *folder;
        std::memcpy(out->name, safe, sizeof safe);
        out->type = file_type_of_name(utf8);
        out->state = kFileFound;
        return 1;
    }
    if (check != FileCheck::kMissing) {
        KV_report_warning("The input " + file_check_message(check, utf8));
        return 0;
    }
    if (stored_name_may_be_cut(safe) && found_by_beginning(folder, utf8, kind, askMode, out)) return 1;
    if (askMode == kResolveInFolderOnly) return 0;
    // Moved: by name (and type) in the document's folder and the folders
    // under it, then in the program's folder, then, unless askMode is 2,
    // the user is asked.
    gFileSearch.searchedName = utf8;
    // The search wants the name's own type; the question, every type the
    // input can be read from.
    gFileSearch.wantedTypes = {file_type_of_name(utf8)};
    for (OSType t : kind.types)
        if (t != gFileSearch.wantedTypes[0]) gFileSearch.wantedTypes.push_back(t);
    gFileSearch.stripExtensions = false;
    FSRef located;
    ResolvedIn where = ResolvedIn::kFolder;
    if (!App_resolveFile(&located, folder, kInputSearchMode, askMode, &where)) return 0;
    const std::string root = where == ResolvedIn::kFolder              ? folder->path
                             : where == ResolvedIn::kApplicationFolder ? gAppInfos.applicationFolder.path
                                                                       : std::string();
    return found_elsewhere(located, root, out);
}

int arb_opendirectinput(sfuncSystem* world, const frefinfos* file, short slot) {
    if (slot < 0 || slot >= kPMInputs || !file) return -1;
    PMinput* input = &world->inputs[slot];
    const int kind = gMovieInputHooks.kindOf ? gMovieInputHooks.kindOf(file) : 0;
    clear_PMinput(input);
    // Kept so that no export of the document writes over what it reads.
    input->file.keep(frefinfos_path(file));
    if (kind != 0) {
        input->playMode = 2;
        input->kind = 0;
        if (!gMovieInputHooks.install || gMovieInputHooks.install(world, input, file) != 0) return -1;
        if (input->frameCount > 0 && input->kind != 0) {
            QZ_getFrame(static_cast<MovieInfosRecord*>(input->movie), 1, input->deinterlace, nullptr);
            return 0;
        }
        return -1;
    }
    input->kind = kKindOwnedPicture;
    input->frameCount = 0;
    if (!QZ_LoadImageToAccessPix(&input->pix, file, false)) {
        input->pix.base = nullptr;
        input->kind = 0;
        return -1;
    }
    input->depthCopy = input->pix.depth;
    return 0;
}

void arb_setInputRefs(sfuncSystem* world, ByteWriter& w) {
    w.seek(docoff::kMasterMode);
    w.i32(world->masterInputMode);
    for (double v : world->masterSettings) w.f64(v);
    for (int k = 0; k < kPMInputs; ++k) {
        const PMinput& in = world->inputs[k];
        w.seek(docoff::kSlotOptions + size_t(k));
        w.u8(static_cast<uint8_t>(1 + 2 * (in.deinterlace & 3) + 16 * (in.playMode & 15)));
        w.seek(docoff::kStartFrames + 4 * size_t(k));
        w.u32(static_cast<uint32_t>(in.startFrame));
        w.seek(docoff::kFileSpecs + docoff::kFileSpecBytes * size_t(k));
        w.zeros(docoff::kFileSpecBytes);
        // A borrowed picture has no file, unless it stands in for a file the
        // document names that could not be had; others are found again by name.
        if (!in.namesMissingFile && (in.kind == kKindBorrowedPicture || in.kind == 0)) continue;
        w.seek(docoff::kFileSpecs + docoff::kFileSpecBytes * size_t(k) + 6);
        write_spec_name(w, in.name, true);
    }
}

void arb_inputread(sfuncSystem* world, const FSRef* documentFolder, const std::string& document,
                   std::span<const uint8_t> record, short version) {
    // A link kept to a missing file is the document's that named it: none
    // passes to the document read now, which may name no file at all.
    for (PMinput& in : world->inputs) in.namesMissingFile = 0;
    if (world->pictureNodeCount <= 0) return;
    const int slots = version <= kOldLayoutLastVersion ? kOldSlots : kPMInputs;
    ByteReader r(record);
    r.seek(docoff::kOldPlayMode + 1);
    const uint8_t oldPlayMode = r.u8();
    // The editor looks for a moved input and asks the user once per missing
    // file; two slots of one file share the answer.
    const short askMode = world->askMissingInputs == kMissingInputsNeverAsked ? kResolveNeverAsk
                          : world->askMissingInputs                           ? kResolveAsk
                                                                              : kResolveInFolderOnly;
    std::vector<std::pair<std::string, frefinfos>> answers;
    for (int k = 0; k < slots; ++k) {
        unsigned char name[kFileSpecNameBytes] = {};
        r.seek(docoff::kFileSpecs + docoff::kFileSpecBytes * size_t(k) + 6);
        read_spec_name(r, name);
        if (name[0] == 0) {
            Korvane_UseXInput(&world->inputs[k], &world->defaultPicture, nullptr);
            continue;
        }
        r.seek(docoff::kSlotOptions + size_t(k));
        const uint8_t options = r.u8();
        r.seek(docoff::kStartFrames + 4 * size_t(k));
        const uint32_t start = r.u32();
        const uint8_t deinterlace = version <= kOldPlayModeLastVersion ? 0 : (options >> 1) & 3;
        const uint8_t playMode = version <= kOldPlayModeLastVersion ? oldPlayMode : options >> 4;
        frefinfos file{};
        bool opened = false;
        const std::string stored(reinterpret_cast<const char*>(name + 1), name[0]);
        const auto asked = std::find_if(answers.begin(), answers.end(), [&](const auto& a) { return a.first == stored; });
        const bool seen = asked != answers.end();
        if (seen) {
            file = asked->second;
        } else if (!RunInputFiles::decided(document, stored, &file)) {
            if (!App_resolveSFile(documentFolder, name, InputFileKind{graphic_input_types(), document}, &file, askMode))
                file = frefinfos{};
            RunInputFiles::decide(document, stored, file);
        }
        if (!seen) answers.emplace_back(stored, file);
        const bool toldAlready = seen && file.state != kFileFound;
        if (file.state == kFileFound) {
            PMinput* input = &world->inputs[k];
            clear_PMinput(input);
            std::memset(input->name, 0, sizeof input->name);
            std::memcpy(input->name, file.name, size_t(file.name[0]) + 1);
            input->fileType = file.type;
            input->startFrame = static_cast<int32_t>(std::min<uint32_t>(start, INT32_MAX));
            input->deinterlace = deinterlace;
            opened = arb_opendirectinput(world, &file, short(k)) == 0;
            if (opened) input->playMode = playMode;  // the document's, not the new-movie default
        }
        if (opened) continue;
        PMinput* input = &world->inputs[k];
        if (world->askMissingInputs) {
            Korvane_UseXInput(input, &world->defaultPicture, nullptr);
            world->structureChanged = 1;
            if (!toldAlready) tell_input_missing(name, file.state == kFileFound);
        } else if (input->kind != 0 && input->kind != kKindBorrowedPicture) {
            continue;  // the browser leaves a slot that shows a file as it is
        }
        keep_link_to_missing_file(input, name, start, deinterlace, playMode);
    }
}

void smalltree_GetInFile(sfuncSystem* world, std::span<const uint8_t> bytes, size_t offset, short version) {
    auto block = std::make_unique<filesmalltree>();
    int holderIndex = 0;
    bool cutOff = false, tooMany = false, refused = false;
    for (int n = 0; n < world->count; ++n) {
        gfunc* holder = &world->nodes[n];
        if (!is_holder(*holder)) continue;
        const size_t at = offset + kFileSmallTreeBytes * size_t(holderIndex++);
        holder->innerTree = nullptr;
        if (at > bytes.size() || !filesmalltree_decode(bytes.subspan(at), block.get())) {
            cutOff = true;
            continue;
        }
        if (block->count <= 0) continue;
        block->version = version;
        filesmalltree checked = *block;
        if (check_form_for_rebuild(&checked, version, FormSource::File) == kFormRefused) {
            refused = true;
            continue;
        }
        if (world->compiledCount >= kMaxCompiledTrees) {
            tooMany = true;
            continue;
        }
        smalltree* inner = smalltree_Allocate(world, holder);
        if (!inner) {
            SysBeep(1);
            SysBeep(1);
            continue;
        }
        arb_readSTFileformat(block.get(), inner, version);
        arb_resetUniqIDs(inner, 0);
        inner->version = version;
        inner->keyCount = static_cast<int16_t>(std::clamp<int>(block->keyCount, 0, kMaxKeys));
        form_name_to_tree(block.get(), inner);
        if (version <= kUnbalancedLastVersion) arb_BalancedisplayIndex(inner);
        if (version <= kOldSelectorsLastVersion)
            for (int k = 0; k < inner->count; ++k) {
                gfunc& node = inner->nodes[k];
                if (node.level != 0) continue;
                for (int16_t& s : node.selectors)
                    if (s >= 6 && s <= 9) s = static_cast<int16_t>(s + 8);
            }
        RemoveExtension(inner->name, 2);
    }
    if (cutOff) KV_report_warning("The document is cut short: a compiled tree is missing.");
    if (refused) KV_report_warning("A compiled tree in the document is damaged and was left out.");
    if (tooMany) KV_report_warning("The document holds more than 16 compiled trees; the later ones were left out.");
}

std::vector<uint8_t> arb_write_bytes(sfuncSystem* world, const soundsettings* sound) {
    arb_RecomputeFlags(world, 1);
    const short keyCount = static_cast<short>(std::clamp<int>(world->anim.keyCount, 0, kMaxKeys));
    auto block = std::make_unique<filesmalltree>();
    arb_writeSTFileformat(world, block.get(), keyCount);
    ByteWriter w(kDocumentRecordBytes);
    w.seek(0);
    const std::vector<uint8_t> main = filesmalltree_encode(*block);
    w.bytes(main.data(), main.size());
    arb_writeArbreMisc(world, w);
    arb_setInputRefs(world, w);
    w.seek(docoff::kSoundModeInput);
    w.u16(world->soundModeInput);
    if (sound) write_sound(w, *sound);

    // One block per holder, in node order, so that the k-th block always
    // belongs to the k-th holder.
    w.seek(kDocumentRecordBytes);
    for (int n = 0; n < world->count; ++n) {
        const gfunc& holder = world->nodes[n];
        if (!is_holder(holder)) continue;
        smalltree* inner = holder.innerTree;
        if (inner && inner->count > 0) {
            arb_writeSTFileformat(inner, block.get(), inner->keyCount);
            block->version = kLastDocumentVersion;
            tree_name_to_form(inner, block.get());
            block->keyCount = keyCount;
        } else {
            *block = empty_block(keyCount);
        }
        const std::vector<uint8_t> bytes = filesmalltree_encode(*block);
        w.bytes(bytes.data(), bytes.size());
    }
    return w.take();
}

int arb_WRITE(sfuncSystem* world, frefinfos* file, const soundsettings* sound) {
    file->type = kDocumentType;
    const std::vector<uint8_t> bytes = arb_write_bytes(world, sound);
    if (!atomic_save(frefinfos_path(file), bytes)) {
        SysBeep(1);
        return 0;
    }
    return 1;
}

namespace {

// Refuses the document named shown ("The document" or its file name in
// quotes), saying why.
int refuse_document(const std::string& shown, const std::string& cause) {
    KV_report_error(shown + " cannot be opened: " + cause + ".");
    return 0;
}

// `document` is the file the bytes were read from (empty for none).
int read_document_bytes(sfuncSystem* world, std::span<const uint8_t> bytes, const FSRef* documentFolder,
                        const std::string& document, short keysMode, short readPermutation, soundsettings* sound,
                        const std::string& shown) {
    // Everything is checked before the world changes.
    ByteReader head(bytes);
    const short version = head.i16();
    if (!head.ok() || version < 1 || version > kLastDocumentVersion)
        return refuse_document(shown, "it is not a Korvane document");
    if (version < kFirstReadableVersion)
        return refuse_document(shown, "it was made by an early version of Korvane that cannot be read (tree version " +
                                          std::to_string(version) + ")");
    const bool old = version <= kOldLayoutLastVersion;
    const size_t recordBytes = old ? kOldDocumentRecordBytes : kDocumentRecordBytes;
    if (bytes.size() < recordBytes)
        return refuse_document(shown, "it is damaged: it is cut short at byte " + std::to_string(bytes.size()) +
                                          " of its " + std::to_string(recordBytes) + "-byte record");
    std::vector<uint8_t> record(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(recordBytes));
    if (old) convert_old_record(record);
    auto main = std::make_unique<filesmalltree>();
    filesmalltree_decode(record, main.get());
    int repairs = 0;
    {
        auto checked = std::make_unique<filesmalltree>(*main);
        repairs = check_form_for_rebuild(checked.get(), version, FormSource::File);
        if (repairs == kFormRefused) {
            // The check names the node and the value; the sentence names the file.
            std::string why = KV_last_error();
            const size_t colon = why.find(": ");
            if (colon != std::string::npos) why = why.substr(colon + 2);
            if (!why.empty() && why.back() == '.') why.pop_back();
            return refuse_document(shown, "it is damaged: " + why);
        }
        // Nothing can stand in for a missing tree: the render would refuse it.
        if (checked->count <= 0) return refuse_document(shown, "its tree has no nodes, so there is nothing to render");
    }

    if (repairs > 0)
        KV_report_warning("The document's tree was damaged: " + std::to_string(repairs) +
                          " values were out of range and have been repaired.");
    world->version = version;
    arb_ClearAuxMemory(world, 1);
    arb_readSTFileformat(main.get(), world, version);
    const int settingsRepairs = arb_readArbreMisc(record, world, keysMode, readPermutation);
    if (sound) read_sound(record, world, sound);
    arb_resetUniqIDs(world, 0);
    arb_RecomputeFlags(world, 0);
    short inputs = 0;
    smalltree_GetInOuts(world, &inputs, nullptr, 1);
    world->structureChanged = 1;
    if (keysMode >= 1 && version <= kUnbalancedLastVersion) arb_BalancedisplayIndex(world);
    smalltree_GetInFile(world, bytes, recordBytes, version);

    ByteReader r(record);
    r.seek(docoff::kMasterMode + 2);
    const int16_t mode = r.i16();
    world->masterInputMode = mode >= 0 && mode <= 3 ? mode : 0;
    for (double& v : world->masterSettings) {
        const double read = r.f64();
        v = std::isfinite(read) ? read : 0.0;
    }
    arb_RecomputeFlags(world, 1);
    arb_TraverseAll(world, arb_TP_compatibilityproc, world);
    if (keysMode >= 1) arb_inputread(world, documentFolder, document, record, version);
    if (settingsRepairs > 0)
        KV_report_warning("The document's settings were damaged: " + std::to_string(settingsRepairs) +
                          " values were out of range and have been repaired.");
    return 1;
}

}  // namespace

int arb_read_bytes(sfuncSystem* world, std::span<const uint8_t> bytes, const FSRef* documentFolder,
                   short keysMode, short readPermutation, soundsettings* sound) {
    return read_document_bytes(world, bytes, documentFolder, "", keysMode, readPermutation, sound, "The document");
}

int arb_READ(sfuncSystem* world, const FSRef* file, short keysMode, short readPermutation, soundsettings* sound) {
    std::vector<uint8_t> bytes;
    if (!file || !read_whole_file(file->path, &bytes)) {
        const std::string path = file ? file->path : std::string();
        refuse_document(path.empty() ? "The document" : quoted_file_name(path),
                        "it " + read_failure_cause(path));
        return -1;
    }
    const FSRef folder{std::filesystem::path(file->path).parent_path().string()};
    return read_document_bytes(world, bytes, &folder, file->path, keysMode, readPermutation, sound,
                               quoted_file_name(file->path));
}
