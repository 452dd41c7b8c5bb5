/*
 * Collects the files that rendering a batch of documents will read. One scratch world is cleared
 * and reused for each document, and a document's own path is registered before the read is tried,
 * so a failed read still leaves that name.
 */
#include "editor/batch_reads.h"

#include <filesystem>

#include "editor/doc_files.h"
#include "editor/scratch_world.h"
#include "engine/core/world.h"
#include "media/render_reads.h"
#include "platform/error_report.h"
#include "platform/mac_roman.h"
#include "treefiles/document_file.h"

bool run_reads_batch(RunNames* names, const std::vector<std::string>& documents,
                     const std::function<bool(size_t)>& next) {
    if (!names) return true;
    ScratchWorld scratch;
    sfuncSystem* s = scratch.get();
    for (size_t k = 0; k < documents.size(); ++k) {
        if (next && !next(k)) return false;
        const std::string& path = documents[k];
        run_reads_document(names, path, nullptr);
        // Without a scratch world nothing can be read, so only the paths are registered.
        if (!s) continue;
        scratch.clear();
        s->askMissingInputs = kMissingInputsNeverAsked;
        soundsettings sound = prefs_sound_settings();
        const FSRef document{path};
        KV_clear_error();
        if (arb_READ(s, &document, 2, 1, &sound) == 1) {
            run_reads_render_inputs(names, s, std::filesystem::path(path).filename().string());
            if (s->masterInputMode == 1 && prefs_load_sound_with_document()) {
                std::string soundName;
                // arb_READ was given this record, so the name is taken only after a successful
                // read.
                PSTRING_2_HFS(sound.name, &soundName);
                run_reads_document_sound(names, path, soundName);
            }
        }
        // What the read had to say is said when the batch reads the
        // document for its picture.
        KV_take_warnings();
        KV_clear_error();
    }
    return true;
}
