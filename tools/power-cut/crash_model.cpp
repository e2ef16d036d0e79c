// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include "crash_model.h"

#include <algorithm>
#include <functional>
#include <set>
#include <sstream>
#include <utility>

#include "platform_files.h"

namespace power_cut {
namespace {

// ---- The log ----------------------------------------------------------------

bool FromHex(const std::string& hex, std::string& bytes) {
    // Accepts lowercase hex only, two digits per byte; an odd length or any other character fails.
    // Example: "0a41" gives the bytes 10 and 65.
    if (hex.size() % 2 != 0) return false;
    bytes.clear();
    const auto digit = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    };
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int high = digit(hex[i]), low = digit(hex[i + 1]);
        if (high < 0 || low < 0) return false;
        bytes += static_cast<char>(high * 16 + low);
    }
    return true;
}

// ---- The model --------------------------------------------------------------

struct Change {
    bool truncate = false;
    long long at = 0;  // offset, or the new size
    std::string bytes;
};

// The effect of one call on a file's content. A truncate shortens or zero-extends; a write past
// the end zero-fills the gap first, e.g. "ab" with "xy" written at 4 gives "ab\0\0xy"; a write
// inside the content overwrites in place.
void Apply(const Change& change, std::string& content) {
    if (change.truncate) {
        content.resize(static_cast<size_t>(change.at), '\0');
        return;
    }
    const auto at = static_cast<size_t>(change.at);
    if (content.size() < at + change.bytes.size()) content.resize(at + change.bytes.size(), '\0');
    content.replace(at, change.bytes.size(), change.bytes);
}

// One file or folder, known by its index in Model::inodes. durable is what a power cut cannot lose
// and live what a reader sees now; applying pending in order to durable gives live.
struct Inode {
    bool folder = false;
    std::string durable, live;
    std::vector<Change> pending;  // since the last sync, in order
};

// One step of a folder: names bound (inode >= 0) or removed (-1) at once.
using NameStep = std::vector<std::pair<std::string, int>>;

// Folder part of a slash path, "." for a bare name: "a/b/c" gives "a/b", "x" gives ".".
std::string Parent(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

// True when `text` holds `line` as a whole, ended line.
bool HasLine(const std::string& text, const std::string& line) {
    // Tries every occurrence, since an earlier match may sit inside a longer line; a match at the
    // text's end with no newline after it does not count, so a saved line must still be ended.
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) {
        const size_t end = at + line.size();
        if ((at == 0 || text[at - 1] == '\n') && end < text.size() && text[end] == '\n')
            return true;
    }
    return false;
}

// Only newline-ended lines are returned; a trailing piece without newline is dropped, e.g. "a\nb"
// gives just "a".
std::vector<std::string> CompleteLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// Where a power cut may leave an inode's unsynced data: `prefix` changes
// whole, then the next one torn after `tear` bytes (0: not at all) or, with
// `zeros`, its range only zero-filled.
struct DataChoice {
    size_t prefix = 0;
    size_t tear = 0;
    bool zeros = false;
};

// Replays the recorded calls, keeping per inode what is durable and what only live, and per folder
// the name changes not yet synced; State builds one possible tree after a power cut and Check
// holds it to the rules gathered during the replay.
struct Model {
    Settings settings;
    std::vector<Inode> inodes;
    // Maps from path to inode index: live is what calls see now, durable what a cut keeps before
    // any pending name step is applied.
    std::map<std::string, int> live, durable;
    // Name steps not yet durable, in call order, under the folder whose sync makes them durable.
    std::map<std::string, std::vector<NameStep>> pendingNames;  // by folder

    // What the checks need, gathered while the log is replayed.
    std::vector<std::string> versions;  // Numbolix.ini as placed whole, in order
    // Index into versions, set at each mark to the version then in place; later states must show
    // that version or a newer one.
    long long requiredVersion = -1;     // the oldest version a state may show
    // Every complete line ever seen in any journal's live content, from the snapshot on;
    // CheckJournal accepts only these lines or one fragment.
    std::set<std::string> wholeLines;
    // By file, not by name: the task record's full file keeps its saved lines
    // when it moves to NAME.txt.1. A file that loses its last name (replaced
    // by a rename, unlinked) was given up by the program and drops them.
    std::map<int, std::set<std::string>> requiredLines;
    std::map<int, std::string> requiredName;  // its name when last required, for messages
    // Keyed by a hash of content combined with path; mutable so that the const Check can record
    // results.
    mutable std::set<size_t> soundJournals;   // journals (path and content) checked sound

    // dataFolder is used as a plain string prefix, here and in IsJournal.
    std::string SettingsPath() const { return settings.dataFolder + kSettingsFileName; }

    // A journal is a file directly inside Protocols, Diaries or Tasks under the data folder whose
    // name does not start with a dot. Example: with dataFolder "d/", "d/Tasks/x.txt" is one;
    // "d/Tasks", "d/Tasks/.tmp" and "d/Tasks/a/b" are not.
    bool IsJournal(const std::string& path) const {
        if (path.rfind(settings.dataFolder, 0) != 0) return false;
        const std::string rest = path.substr(settings.dataFolder.size());
        const size_t slash = rest.find('/');
        if (slash == std::string::npos || rest.find('/', slash + 1) != std::string::npos)
            return false;
        const std::string folder = rest.substr(0, slash), name = rest.substr(slash + 1);
        return (folder == "Protocols" || folder == "Diaries" || folder == "Tasks") &&
               !name.empty() && name[0] != '.';
    }

    // Returns the new inode's index; its content starts durable with nothing pending.
    int NewInode(bool folder, const std::string& content) {
        Inode inode;
        inode.folder = folder;
        inode.durable = inode.live = content;
        inodes.push_back(inode);
        return static_cast<int>(inodes.size()) - 1;
    }

    // Applies the step to live names at once and queues it under the folder of its last entry, so
    // a rename becomes durable through a sync of the target's folder. An inode that lost a name
    // here and has no other live name stops carrying required lines.
    void Bind(const NameStep& step) {
        std::vector<int> unbound;
        for (const auto& [path, inode] : step) {
            if (const auto old = live.find(path); old != live.end()) unbound.push_back(old->second);
            if (inode < 0)
                live.erase(path);
            else
                live[path] = inode;
        }
        for (const int id : unbound) {
            const bool named = std::any_of(live.begin(), live.end(),
                                           [id](const auto& name) { return name.second == id; });
            if (!named) {
                requiredLines.erase(id);
                requiredName.erase(id);
            }
        }
        pendingNames[Parent(step.back().first)].push_back(step);
    }

    // Adds the file's current complete lines to those any journal may show.
    void NoteJournalLines(const std::string& path) {
        for (const std::string& line : CompleteLines(inodes[live.at(path)].live))
            wholeLines.insert(line);
    }

    // Called when a journal's content has become durable or been promised by a mark; lines
    // accumulate across calls and are dropped only when Bind finds the file without a name.
    void Require(const std::string& path) {
        const int id = live.at(path);
        requiredName[id] = path;
        for (const std::string& line : CompleteLines(inodes[static_cast<size_t>(id)].live))
            requiredLines[id].insert(line);
    }

    // False, with `problem`, for a call on a name the model does not know.
    bool Step(const Op& op, std::string& problem) {
        // Every call but create and mkdir must name a live path; otherwise the replay stops with a
        // problem.
        const auto known = [&](const std::string& path) {
            if (live.count(path)) return true;
            problem = "a call on " + path + ", which the recorder never saw made";
            return false;
        };
        switch (op.kind) {
            case Op::kMkdir:
            case Op::kCreate:
                // The new inode replaces any existing binding of the path, and the new name itself
                // stays pending until its folder is synced.
                Bind({{op.path, NewInode(op.kind == Op::kMkdir, "")}});
                return true;
            case Op::kTrunc:
            case Op::kWrite: {
                if (!known(op.path)) return false;
                // The change reaches live content at once and is queued until a later sync of this
                // file makes it durable.
                Inode& inode = inodes[live[op.path]];
                const Change change{op.kind == Op::kTrunc, op.offset, op.bytes};
                Apply(change, inode.live);
                inode.pending.push_back(change);
                if (IsJournal(op.path)) NoteJournalLines(op.path);
                return true;
            }
            case Op::kFsync:
            case Op::kFdatasync: {
                if (!known(op.path)) return false;
                Inode& inode = inodes[live[op.path]];
                // fdatasync is treated like fsync. A folder sync makes all its pending name steps
                // durable in order; a file sync makes its content durable, while its names stay
                // pending until their folder is synced.
                if (inode.folder) {
                    for (const NameStep& step : pendingNames[op.path]) {
                        for (const auto& [path, id] : step) {
                            if (id < 0)
                                durable.erase(path);
                            else
                                durable[path] = id;
                        }
                    }
                    pendingNames[op.path].clear();
                } else {
                    inode.durable = inode.live;
                    inode.pending.clear();
                    // A line whose sync returned must survive.
                    if (IsJournal(op.path)) Require(op.path);
                }
                return true;
            }
            case Op::kRename:
            case Op::kLink: {
                if (!known(op.path)) return false;
                const int id = live[op.path];
                // A rename is one step that drops the old name and binds the new, so a cut shows
                // both changes or neither.
                if (op.kind == Op::kRename)
                    Bind({{op.path, -1}, {op.target, id}});
                else
                    Bind({{op.target, id}});
                // Each content placed on the settings name by rename or link is a version the file
                // may show whole.
                if (op.target == SettingsPath()) versions.push_back(inodes[id].live);
                return true;
            }
            case Op::kUnlink:
                if (!known(op.path)) return false;
                Bind({{op.path, -1}});
                return true;
            case Op::kChmod:
                // Permissions are not modelled; only the name is checked.
                return known(op.path);
            case Op::kMark:
                // Everything written before a box that says so must survive.
                for (const auto& [path, id] : live) {
                    if (IsJournal(path)) Require(path);
                }
                // With no settings file live at the mark, requiredVersion keeps its earlier value.
                if (live.count(SettingsPath()))
                    requiredVersion = static_cast<long long>(versions.size()) - 1;
                return true;
        }
        return true;
    }

    // Durable content plus the first prefix pending changes, clamped to how many exist, then
    // optionally the next write torn. Example: durable "" and one pending write of "hello" at 0
    // give "" for {0,0,false}, "he" for {0,2,false}, five zero bytes with zeros, and "hello" for
    // {1,0,false}. A pending truncate is never torn.
    std::string Content(int id, const DataChoice& choice) const {
        const Inode& inode = inodes[static_cast<size_t>(id)];
        std::string content = inode.durable;
        const size_t prefix = std::min(choice.prefix, inode.pending.size());
        for (size_t i = 0; i < prefix; ++i) Apply(inode.pending[i], content);
        if (prefix < inode.pending.size() && !inode.pending[prefix].truncate) {
            Change torn = inode.pending[prefix];
            if (choice.zeros) {
                torn.bytes.assign(torn.bytes.size(), '\0');
                Apply(torn, content);
            } else if (choice.tear > 0) {
                torn.bytes.resize(std::min(choice.tear, torn.bytes.size()));
                Apply(torn, content);
            }
        }
        return content;
    }

    // The tree a power cut leaves; `where` gets each file's name in it.
    Tree State(const std::map<std::string, size_t>& namePrefix,
               const std::map<int, DataChoice>& data, std::map<int, std::string>& where) const {
        // Starts from durable names and replays each folder's first prefix pending steps; a folder
        // absent from namePrefix keeps none.
        std::map<std::string, int> names = durable;
        for (const auto& [folder, steps] : pendingNames) {
            const auto chosen = namePrefix.find(folder);
            const size_t prefix = chosen == namePrefix.end() ? 0 : chosen->second;
            for (size_t i = 0; i < prefix && i < steps.size(); ++i) {
                for (const auto& [path, id] : steps[i]) {
                    if (id < 0)
                        names.erase(path);
                    else
                        names[path] = id;
                }
            }
        }
        Tree tree;
        for (const auto& [path, id] : names) {
            if (path == ".") continue;
            // A name lives only while every folder above it does.
            bool reachable = true;
            // Walks up to "." checking each ancestor is named and is a folder, so a file under a
            // folder whose name is not in this state vanishes with it.
            for (std::string up = Parent(path); up != "."; up = Parent(up)) {
                const auto folder = names.find(up);
                if (folder == names.end() || !inodes[static_cast<size_t>(folder->second)].folder) {
                    reachable = false;
                    break;
                }
            }
            if (!reachable) continue;
            if (inodes[static_cast<size_t>(id)].folder) {
                tree[path] = kFolder;
                continue;
            }
            const auto chosen = data.find(id);
            // A file with no entry in data shows only durable content. An inode with several names
            // ends with the last of them in path order in where.
            tree[path] = Content(id, chosen == data.end() ? DataChoice{} : chosen->second);
            where[id] = path;
        }
        return tree;
    }

    // The journal rules: whole lines we wrote, and at most one torn fragment
    // (a start of one of them, or zeros), which only a line end may follow.
    std::string CheckJournal(const std::string& path, const std::string& text) const {
        // A trailing piece without newline is checked as a line too. Each line must be one written
        // whole or a fragment: all zero bytes, or a proper prefix of a written line. An empty line
        // counts as zeros unless an empty line was itself written.
        int fragments = 0;
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            const std::string line =
                text.substr(start, end == std::string::npos ? end : end - start);
            start = end == std::string::npos ? text.size() : end + 1;
            if (wholeLines.count(line)) continue;
            const bool zeros = line.find_first_not_of('\0') == std::string::npos;
            bool torn = zeros;
            for (const std::string& whole : wholeLines) {
                if (torn) break;
                torn = whole.size() > line.size() && whole.compare(0, line.size(), line) == 0;
            }
            if (!torn) return (path + " holds a line that was never written: ").append(line);
            if (++fragments > 1) return path + " holds two torn lines";
        }
        return "";
    }

    // Returns the first broken rule as a message, or an empty string when the tree passes:
    // settings file first, then journal lines, then required lines.
    std::string Check(const Tree& tree, const std::map<int, std::string>& where) const {
        const auto placed = tree.find(SettingsPath());
        if (placed == tree.end()) {
            // A missing settings file is allowed only while no mark has seen one in place.
            if (requiredVersion >= 0)
                return SettingsPath() + " is gone after it was shown as saved";
        } else {
            // Before any mark the search covers every version; after one it starts at the version
            // in place at the last mark.
            const auto first = versions.begin() + std::max(0LL, requiredVersion);
            if (std::find(first, versions.end(), placed->second) == versions.end())
                return SettingsPath() + " is no version put in place whole" +
                       (requiredVersion >= 0 ? " at or after the last box" : "");
        }
        for (const auto& [path, content] : tree) {
            if (!IsJournal(path) || content == kFolder) continue;
            // A journal found sound stays so: the lines it may hold only grow.
            const size_t key = std::hash<std::string>()(content) ^ std::hash<std::string>()(path);
            if (soundJournals.count(key)) continue;
            if (std::string problem = CheckJournal(path, content); !problem.empty()) return problem;
            soundJournals.insert(key);
        }
        // Each inode with required lines must still have a name in this tree, and each such line
        // must appear there whole and ended.
        for (const auto& [id, lines] : requiredLines) {
            const auto name = where.find(id);
            if (name == where.end())
                return requiredName.at(id) + " is gone with lines that were saved";
            const std::string& path = name->second;
            for (const std::string& line : lines) {
                if (!HasLine(tree.at(path), line))
                    return (path + " lost a saved line: ").append(line);
            }
        }
        return "";
    }
};

// Byte counts at which a pending write may be torn. With every: 1, 1 + step and so on, step being
// length / 256 but at least 1, so fewer than 512 points; length 1000 gives 1, 4, ..., 997.
// Otherwise the first byte, the middle and all but the last: length 3 gives {1, 2}, length 2 just
// {1}. Writes under two bytes have none.
std::vector<size_t> Tears(size_t length, bool every) {
    std::vector<size_t> tears;
    if (length < 2) return tears;
    if (every) {
        const size_t step = std::max<size_t>(1, length / 256);
        for (size_t t = 1; t < length; t += step) tears.push_back(t);
    } else {
        tears = {1, length / 2, length - 1};
        tears.erase(std::unique(tears.begin(), tears.end()), tears.end());
    }
    return tears;
}

// A tree's fingerprint, to count distinct states without another copy of them.
size_t Fingerprint(const Tree& tree) {
    // Starts from the entry count and mixes in each path's and content's hash in map order, so
    // equal trees give equal fingerprints.
    size_t hash = tree.size();
    for (const auto& [path, content] : tree) {
        for (const size_t part :
             {std::hash<std::string>()(path), std::hash<std::string>()(content)})
            hash = (hash ^ part) * 0x100000001b3ULL + 0x9e3779b97f4a7c15ULL;
    }
    return hash;
}

}  // namespace

// One call per line: the kind word, the path, for rename and link a target, for trunc and write an
// offset, and for write the bytes in hex. A mark keeps the rest of its line in bytes. An empty or
// unknown first word stops the parse.
bool ParseLog(const std::string& text, std::vector<Op>& ops, std::string& problem) {
    static const std::map<std::string, Op::Kind> kKinds = {
        {"mkdir", Op::kMkdir},   {"create", Op::kCreate}, {"trunc", Op::kTrunc},
        {"write", Op::kWrite},   {"fsync", Op::kFsync},   {"fdatasync", Op::kFdatasync},
        {"rename", Op::kRename}, {"link", Op::kLink},     {"unlink", Op::kUnlink},
        {"chmod", Op::kChmod},   {"mark", Op::kMark},
    };
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        const auto found = kKinds.find(kind);
        if (found == kKinds.end()) {
            problem = "no recorded call: " + line;
            return false;
        }
        Op op;
        op.kind = found->second;
        if (op.kind == Op::kMark) {
            // Skips leading blanks and takes the remainder, spaces included.
            std::getline(words >> std::ws, op.bytes);
            ops.push_back(op);
            continue;
        }
        words >> op.path;
        if (op.kind == Op::kRename || op.kind == Op::kLink) words >> op.target;
        // A folder named with its slash is the same folder.
        for (std::string* path : {&op.path, &op.target}) {
            while (path->size() > 1 && path->back() == '/') path->pop_back();
            // The loop above strips trailing slashes, e.g. "a/b//" becomes "a/b"; "/" alone keeps
            // its slash and is mapped here to the root ".".
            if (*path == "/") *path = ".";
        }
        if (op.kind == Op::kTrunc || op.kind == Op::kWrite) words >> op.offset;
        std::string hex;
        // The hex token must be there and valid, so every recorded write carries at least one
        // byte.
        if (op.kind == Op::kWrite && (!(words >> hex) || !FromHex(hex, op.bytes))) {
            problem = "a write without its bytes: " + line.substr(0, 120);
            return false;
        }
        // A field that failed to parse before the line's end, such as a non-numeric offset, marks
        // the call as cut short; a stream that merely reached the line's end passes.
        if (!words && !words.eof()) {
            problem = "a call cut short: " + line.substr(0, 120);
            return false;
        }
        ops.push_back(op);
    }
    return true;
}

// Copies ops without the fsync and fdatasync calls on folders (folders true) or on files (false)
// whose path starts with under, counting them in dropped. A path is a folder if the snapshot has
// it as one, if it is ".", or if an earlier mkdir in ops made it.
std::vector<Op> WithoutSyncs(const Tree& snapshot, const std::vector<Op>& ops, bool folders,
                             const std::string& under, size_t& dropped) {
    std::set<std::string> folderNames = {"."};
    for (const auto& [path, content] : snapshot) {
        if (content == kFolder) folderNames.insert(path);
    }
    std::vector<Op> kept;
    dropped = 0;
    for (const Op& op : ops) {
        if (op.kind == Op::kMkdir) folderNames.insert(op.path);
        const bool sync = op.kind == Op::kFsync || op.kind == Op::kFdatasync;
        if (sync && folderNames.count(op.path) == (folders ? 1u : 0u) &&
            op.path.rfind(under, 0) == 0) {
            ++dropped;
            continue;
        }
        kept.push_back(op);
    }
    return kept;
}

// Returns the first difference as a message, or an empty string when both trees hold the same
// paths with the same contents; missing and differing paths are looked for before extra ones.
std::string TreeDifference(const Tree& expected, const Tree& actual) {
    for (const auto& [path, content] : expected) {
        const auto other = actual.find(path);
        if (other == actual.end()) return path + " is missing";
        if (other->second != content) return path + " differs";
    }
    for (const auto& [path, content] : actual) {
        if (!expected.count(path))
            return path + " is there but was never made through a recorded call";
    }
    return "";
}

// Replays ops from the snapshot and, at each point from before the first call to after the last,
// checks a set of power-cut states; onState, if set, sees each distinct state once with its point.
Report CheckAllCrashStates(const Tree& snapshot, const std::vector<Op>& ops,
                           const Settings& settings,
                           const std::function<void(const Tree&, size_t)>& onState) {
    Model model;
    model.settings = settings;
    // Inode 0 is the root "."; each snapshot entry starts durable under its name with nothing
    // pending.
    model.NewInode(true, "");  // the root
    model.live["."] = model.durable["."] = 0;
    for (const auto& [path, content] : snapshot) {
        const int id = model.NewInode(content == kFolder, content == kFolder ? "" : content);
        model.live[path] = model.durable[path] = id;
        if (model.IsJournal(path)) {
            model.NoteJournalLines(path);
        }
    }
    // The settings file found in the snapshot is the first version.
    if (model.live.count(model.SettingsPath()))
        model.versions.push_back(snapshot.at(model.SettingsPath()));

    Report report;
    std::set<size_t> seen;
    const auto check = [&](const std::map<std::string, size_t>& names,
                           const std::map<int, DataChoice>& data, size_t point) {
        std::map<int, std::string> where;
        const Tree tree = model.State(names, data, where);
        ++report.states;
        if (const std::string problem = model.Check(tree, where); !problem.empty())
            report.failures.push_back("after call " + std::to_string(point) + ": " + problem);
        // Failures are recorded for every state checked, repeats included; only the distinct count
        // and the callback are deduplicated.
        if (seen.insert(Fingerprint(tree)).second) {
            ++report.distinctStates;
            if (onState) onState(tree, point);
        }
    };

    // Point 0 is the snapshot before any call; point k is the state after the k-th call.
    for (size_t point = 0; point <= ops.size(); ++point) {
        if (point > 0) {
            std::string problem;
            if (!model.Step(ops[point - 1], problem)) {
                report.failures.push_back("call " + std::to_string(point) + ": " + problem);
                // A call on an unknown name ends the run; the report keeps the counts so far and
                // an empty end tree.
                return report;
            }
            // A mark adds no state, but what its states must keep grows:
            // they are checked again against it.
        }
        ++report.crashPoints;
        // Everything unsynced lost, and everything kept; then each folder's
        // and each file's choices alone against either.
        std::map<std::string, size_t> noNames, allNames;
        // allNames keeps every pending name step of every folder, and allData every pending change
        // of every file that has any, untorn.
        std::map<int, DataChoice> noData, allData;
        for (const auto& [folder, steps] : model.pendingNames) allNames[folder] = steps.size();
        for (size_t id = 0; id < model.inodes.size(); ++id) {
            if (!model.inodes[id].pending.empty())
                allData[static_cast<int>(id)] = {model.inodes[id].pending.size(), 0, false};
        }
        check(noNames, noData, point);
        check(allNames, allData, point);
        // Each folder's pending steps are tried at each partial prefix with all other folders and
        // files either lost or kept. Example: three pending steps give prefixes 1 and 2, two
        // checks each, then the two checks below.
        for (const auto& [folder, steps] : model.pendingNames) {
            for (size_t prefix = 1; prefix < steps.size(); ++prefix) {
                for (bool others : {false, true}) {
                    std::map<std::string, size_t> names = others ? allNames : noNames;
                    names[folder] = prefix;
                    check(names, others ? allData : noData, point);
                }
            }
            // The folder wholly kept while everything else is lost, and wholly lost while
            // everything else is kept.
            if (!steps.empty()) {
                std::map<std::string, size_t> names = noNames;
                names[folder] = steps.size();
                check(names, noData, point);
                names = allNames;
                names[folder] = 0;
                check(names, allData, point);
            }
        }
        // Each file with pending data is tried at every prefix of its changes and, where the next
        // change is a write, with it zero-filled or torn at each Tears point. Example: one pending
        // 10-byte write without everyTear gives prefix 0, zeros, tears 1, 5 and 9, and prefix 1:
        // six choices, each checked with the rest lost and kept.
        for (const auto& [id, all] : allData) {
            const Inode& inode = model.inodes[static_cast<size_t>(id)];
            std::vector<DataChoice> choices;
            for (size_t prefix = 0; prefix <= inode.pending.size(); ++prefix) {
                choices.push_back({prefix, 0, false});
                if (prefix == inode.pending.size() || inode.pending[prefix].truncate) continue;
                choices.push_back({prefix, 0, true});
                for (size_t tear : Tears(inode.pending[prefix].bytes.size(), settings.everyTear))
                    choices.push_back({prefix, tear, false});
            }
            for (const DataChoice& choice : choices) {
                for (bool others : {false, true}) {
                    std::map<int, DataChoice> data = others ? allData : noData;
                    data[id] = choice;
                    check(others ? allNames : noNames, data, point);
                }
            }
        }
    }
    // The end tree is what the live names show after every call, root excluded, folders as
    // kFolder.
    for (const auto& [path, id] : model.live) {
        if (path == ".") continue;
        const Inode& inode = model.inodes[static_cast<size_t>(id)];
        report.end[path] = inode.folder ? kFolder : inode.live;
    }
    return report;
}

}  // namespace power_cut
