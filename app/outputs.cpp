/*
 * Collects from the option table the paths a run would write and read, and checks them against
 * each other and the file system. outputs_safe drives it: it builds both lists with run_outputs
 * and run_inputs, then stops at the first clash and describes it in `error`. No state is kept
 * between calls, so an answer holds for the disk as it was then.
 */
#include "app/outputs.h"

#include "base/regular_file.h"
#include "lessons/store.h"

#include <filesystem>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// Dereferences the option's value unchecked, so both callers test option_given first.
const std::string& path_of(const OptionRow& option, const Options& o) {
    return *(o.*option.slot.text);
}

// Whether `path` would stand in `folder`, among the files there or over one.
bool written_into(const std::string& path, const std::string& folder) {
    // A bare name such as "out.csv" has an empty parent, which stands for the current folder.
    fs::path parent = fs::path(path).parent_path();
    std::error_code ec;
    return fs::equivalent(parent.empty() ? "." : parent, folder, ec);
}

// Two names of one file, even when neither file is there yet.
bool same_file(const std::string& a, const std::string& b) {
    std::error_code ec;
    if (fs::equivalent(a, b, ec)) return true;
    // equivalent fails when a file is missing, so the names are compared instead: with dir/
    // present, dir/new and dir/./new resolve alike.
    fs::path ca = fs::weakly_canonical(a, ec);
    if (ec) return false;
    fs::path cb = fs::weakly_canonical(b, ec);
    return !ec && ca == cb;
}

} // namespace

std::vector<NamedFile> run_outputs(const Options& o) {
    std::vector<NamedFile> outputs;
    for (const OptionRow& option : option_table())
        if (option.details.file == OptionFile::output && option_given(option, o))
            outputs.push_back({option.name, path_of(option, o)});
    return outputs;
}

std::vector<NamedFile> run_inputs(const Options& o, const std::string& lessons_dir) {
    std::vector<NamedFile> inputs;
    for (const OptionRow& option : option_table()) {
        if (option.details.file != OptionFile::input || !option_given(option, o)) continue;
        const std::string& path = path_of(option, o);
        std::error_code ec;
        // A path that is missing or cannot be examined gives false here and is listed as a plain
        // file.
        if (option.details.folder && fs::is_directory(path, ec))
            inputs.push_back({option.details.folder, path, true});
        else
            inputs.push_back({option.details.what, path});
    }
    if (lessons_dir.empty()) return inputs;
    for (int n = 1; n <= lesson_count; ++n)
        inputs.push_back({"a lesson", lessons_dir + "/LEARN." + std::to_string(n)});
    for (int n = 1; n <= article_count; ++n)
        inputs.push_back({"an article", lessons_dir + "/APPLY." + std::to_string(n)});
    return inputs;
}

bool outputs_safe(const Options& o, const std::string& lessons_dir, std::string& error) {
    const std::vector<NamedFile> outputs = run_outputs(o);
    const std::vector<NamedFile> inputs = run_inputs(o, lessons_dir);
    for (size_t i = 0; i < outputs.size(); ++i) {
        const NamedFile& out = outputs[i];
        // A pipe or a device written at the end would hold the run there, or never take it all.
        if (const char* why = regular_file_refusal(out.path)) {
            error = "cannot write " + out.path + ": " + why;
            return false;
        }
        for (const NamedFile& in : inputs) {
            std::error_code ec;
            // A folder input refuses even a new file directly inside it; a file input clashes only
            // with an output that already exists.
            if (in.folder ? !written_into(out.path, in.path)
                          : !fs::equivalent(out.path, in.path, ec))
                continue;
            error = out.what + " " + out.path + " would be written " +
                    (in.folder ? "into " : "over ") + in.what + " " + in.path;
            return false;
        }
        // Looking only at earlier outputs compares each pair once and never an output with itself.
        for (size_t k = 0; k < i; ++k) {
            if (!same_file(outputs[k].path, out.path)) continue;
            error = outputs[k].what + " and " + out.what + " name the same file " + out.path;
            return false;
        }
    }
    return true;
}
