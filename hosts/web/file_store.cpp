// The browser build's files, kept in the WebAssembly's own memory: the built-in lessons, the
// teacher's lessons that the page hands over before the program starts, and the folder the
// program lays them out in. The C library's file calls end here instead of in a file system
// written in JavaScript, which the page would otherwise download. Standard input reads
// nothing; standard output and error go to the page's console.
#include "hosts/web/file_store.h"

#include <emscripten/emscripten.h>
#include <wasi/api.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

struct StoredFile {
    std::string path; // "/LESSONS/LEARN.1"; the top folder is ""; a removed file's is "\n"
    std::string bytes;
    bool folder = false;
};

struct OpenFile {
    int file = -1; // in the store's files; -1: the descriptor is free
    int flags = 0;
    size_t at = 0;
};

// A removed file keeps its place, so that a descriptor open on it still names it.
struct Store {
    std::vector<StoredFile> files;
    std::vector<OpenFile> open; // descriptor 3 is open[0]
};

constexpr int first_fd = 3;
const char* const removed = "\n";

// Made at the first call, which may come from the page before the program's own start.
Store& store() {
    static Store* kept = [] {
        auto* made = new Store;
        made->files.push_back({"", "", true});
        made->files.push_back({"/LESSONS", "", true});
        for (const BuiltInFile& f : built_in_lessons)
            made->files.push_back({std::string("/LESSONS/") + f.name,
                                   std::string(reinterpret_cast<const char*>(f.bytes), f.size)});
        return made;
    }();
    return *kept;
}

// "/a//b/" and "a/b" both name "/a/b", and "/" is "": the program is in the top folder. "."
// and ".." are taken as names, since no caller makes them.
std::string normal(const char* path) {
    std::string out;
    for (const char* p = path; *p;) {
        while (*p == '/') ++p;
        if (!*p) break;
        out += '/';
        while (*p && *p != '/') out += *p++;
    }
    return out;
}

StoredFile* find(const std::string& path) {
    for (StoredFile& f : store().files)
        if (f.path == path) return &f;
    return nullptr;
}

std::string parent_of(const std::string& path) {
    return path.substr(0, path.rfind('/'));
}

bool parent_is_folder(const std::string& path) {
    const StoredFile* parent = find(parent_of(path));
    return parent && parent->folder;
}

StoredFile& made(const std::string& path, bool folder) {
    store().files.push_back({path, "", folder});
    return store().files.back();
}

OpenFile* open_file(long fd) {
    size_t i = static_cast<size_t>(fd - first_fd);
    if (fd < first_fd || i >= store().open.size() || store().open[i].file < 0) return nullptr;
    return &store().open[i];
}

StoredFile& file_of(const OpenFile& open) {
    return store().files[static_cast<size_t>(open.file)];
}

long new_descriptor(const StoredFile& file, int flags) {
    std::vector<OpenFile>& open = store().open;
    size_t fd = 0;
    while (fd < open.size() && open[fd].file >= 0) ++fd;
    if (fd == open.size()) open.emplace_back();
    open[fd] = {static_cast<int>(&file - store().files.data()), flags, 0};
    return first_fd + static_cast<long>(fd);
}

bool writable(int flags) {
    return (flags & O_ACCMODE) != O_RDONLY;
}

long open_path(const char* name, int flags) {
    std::string path = normal(name);
    StoredFile* file = find(path);
    if (file && (flags & O_CREAT) && (flags & O_EXCL)) return -EEXIST;
    if (!file) {
        if (!(flags & O_CREAT) || !parent_is_folder(path)) return -ENOENT;
        file = &made(path, false);
    }
    if (file->folder && writable(flags)) return -EISDIR;
    if ((flags & O_TRUNC) && writable(flags)) file->bytes.clear();
    return new_descriptor(*file, flags);
}

void fill_stat(const StoredFile& file, struct stat* st) {
    *st = {};
    st->st_dev = 1;
    st->st_ino = static_cast<ino_t>(&file - store().files.data() + 1);
    st->st_mode = file.folder ? S_IFDIR | 0755 : S_IFREG | 0644;
    st->st_nlink = 1;
    st->st_size = static_cast<off_t>(file.bytes.size());
    st->st_blksize = 4096;
}

long stat_path(const char* name, struct stat* st) {
    const StoredFile* file = find(normal(name));
    if (!file) return -ENOENT;
    fill_stat(*file, st);
    return 0;
}

bool has_files(const std::string& folder) {
    for (const StoredFile& f : store().files)
        if (f.path.starts_with(folder + "/")) return true;
    return false;
}

long remove_path(const char* name, bool folder) {
    std::string path = normal(name);
    StoredFile* file = find(path);
    if (!file) return -ENOENT;
    if (file->folder != folder) return folder ? -ENOTDIR : -EISDIR;
    if (folder && (path.empty() || has_files(path))) return path.empty() ? -EBUSY : -ENOTEMPTY;
    *file = {removed, "", false};
    return 0;
}

} // namespace

// The C library's system calls and WASI functions, as its stdio and POSIX calls make them.
extern "C" {

long __syscall_open(long path, long flags, ...) {
    return open_path(reinterpret_cast<const char*>(path), static_cast<int>(flags));
}

long __syscall_fcntl64(long fd, long cmd, ...) {
    OpenFile* open = open_file(fd);
    if (!open) return fd >= 0 && fd < first_fd ? 0 : -EBADF;
    if (cmd == F_GETFL) return open->flags;
    if (cmd == F_SETFL) {
        va_list args;
        va_start(args, cmd);
        int flags = va_arg(args, int);
        va_end(args);
        open->flags = (open->flags & O_ACCMODE) | (flags & (O_APPEND | O_NONBLOCK));
        return 0;
    }
    if (cmd == F_GETFD || cmd == F_SETFD) return 0;
    return -EINVAL;
}

// Standard output and error are terminals, so that they are written a line at a time.
long __syscall_ioctl(long fd, long, ...) {
    if (fd >= 0 && fd < first_fd) return 0;
    return open_file(fd) ? -ENOTTY : -EBADF;
}

long __syscall_fstat64(long fd, long buf) {
    OpenFile* open = open_file(fd);
    if (!open) return -EBADF;
    fill_stat(file_of(*open), reinterpret_cast<struct stat*>(buf));
    return 0;
}

long __syscall_stat64(long path, long buf) {
    return stat_path(reinterpret_cast<const char*>(path), reinterpret_cast<struct stat*>(buf));
}

long __syscall_lstat64(long path, long buf) {
    return __syscall_stat64(path, buf);
}

long __syscall_fstatat64(long dirfd, long path, long buf, long) {
    const char* name = reinterpret_cast<const char*>(path);
    if (dirfd != AT_FDCWD && name[0] != '/') return -ENOTSUP;
    return __syscall_stat64(path, buf);
}

long __syscall_mkdir(long path, long) {
    std::string name = normal(reinterpret_cast<const char*>(path));
    if (find(name)) return -EEXIST;
    if (!parent_is_folder(name)) return -ENOENT;
    made(name, true);
    return 0;
}

long __syscall_rmdir(long path) {
    return remove_path(reinterpret_cast<const char*>(path), true);
}

long __syscall_unlink(long path) {
    return remove_path(reinterpret_cast<const char*>(path), false);
}

__wasi_errno_t __wasi_fd_close(__wasi_fd_t fd) {
    OpenFile* open = open_file(static_cast<long>(fd));
    if (!open) return fd < first_fd ? 0 : __WASI_ERRNO_BADF;
    *open = {};
    return 0;
}

__wasi_errno_t __wasi_fd_read(__wasi_fd_t fd, const __wasi_iovec_t* iovs, size_t count,
                              __wasi_size_t* read) {
    *read = 0;
    if (fd == 0) return 0; // no keyboard behind standard input: it is at its end
    OpenFile* open = open_file(static_cast<long>(fd));
    if (!open || (open->flags & O_ACCMODE) == O_WRONLY) return __WASI_ERRNO_BADF;
    const StoredFile& file = file_of(*open);
    if (file.folder) return __WASI_ERRNO_ISDIR;
    for (size_t i = 0; i < count && open->at < file.bytes.size(); ++i) {
        size_t n = std::min(iovs[i].buf_len, file.bytes.size() - open->at);
        std::memcpy(iovs[i].buf, file.bytes.data() + open->at, n);
        open->at += n;
        *read += n;
    }
    return 0;
}

__wasi_errno_t __wasi_fd_write(__wasi_fd_t fd, const __wasi_ciovec_t* iovs, size_t count,
                               __wasi_size_t* written) {
    *written = 0;
    OpenFile* open = open_file(static_cast<long>(fd));
    if ((fd != 1 && fd != 2) && (!open || !writable(open->flags))) return __WASI_ERRNO_BADF;
    for (size_t i = 0; i < count; ++i) {
        const char* from = reinterpret_cast<const char*>(iovs[i].buf);
        size_t n = iovs[i].buf_len;
        *written += n;
        if (!open) {
            // Standard output and error, a line at a time as they are terminals, without its
            // newline.
            size_t shown = n > 0 && from[n - 1] == '\n' ? n - 1 : n;
            EM_ASM({ (($0 == 1) ? console.log : console.warn)(UTF8ToString($1, $2)); }, fd, from,
                   shown);
            continue;
        }
        std::string& bytes = file_of(*open).bytes;
        if (open->flags & O_APPEND) open->at = bytes.size();
        if (bytes.size() < open->at + n) bytes.resize(open->at + n);
        bytes.replace(open->at, n, from, n);
        open->at += n;
    }
    return 0;
}

__wasi_errno_t __wasi_fd_seek(__wasi_fd_t fd, __wasi_filedelta_t offset, __wasi_whence_t whence,
                              __wasi_filesize_t* at) {
    OpenFile* open = open_file(static_cast<long>(fd));
    if (!open) return fd < first_fd ? __WASI_ERRNO_SPIPE : __WASI_ERRNO_BADF;
    int64_t base = whence == __WASI_WHENCE_CUR   ? static_cast<int64_t>(open->at)
                   : whence == __WASI_WHENCE_END ? static_cast<int64_t>(file_of(*open).bytes.size())
                                                 : 0;
    if (base + offset < 0) return __WASI_ERRNO_INVAL;
    open->at = static_cast<size_t>(base + offset);
    *at = open->at;
    return 0;
}

// The page's program has no environment.
__wasi_errno_t __wasi_environ_sizes_get(__wasi_size_t* count, __wasi_size_t* size) {
    *count = *size = 0;
    return 0;
}

__wasi_errno_t __wasi_environ_get(uint8_t**, uint8_t*) {
    return 0;
}

// For the page: a file of `size` bytes at `path` (its folder made if missing), whose bytes it
// then writes at the address returned; 0 when the path is a folder's or its folder a file.
EMSCRIPTEN_KEEPALIVE char* web_file_put(const char* path, size_t size) {
    std::string name = normal(path);
    if (!find(parent_of(name))) made(parent_of(name), true);
    StoredFile* file = find(name);
    if (!parent_is_folder(name) || (file && file->folder)) return nullptr;
    if (!file) file = &made(name, false);
    file->bytes.assign(size, 0);
    return file->bytes.data();
}

// For the page: the bytes of the file at `path` and their count, or 0 when there is none.
EMSCRIPTEN_KEEPALIVE const char* web_file_get(const char* path, size_t* size) {
    const StoredFile* file = find(normal(path));
    if (!file || file->folder) return nullptr;
    *size = file->bytes.size();
    return file->bytes.data();
}

} // extern "C"
