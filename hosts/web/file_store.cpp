// The browser build's files, kept in the WebAssembly's own memory: the built-in lessons, the
// teacher's lessons that the page hands over before the program starts, and the folder the
// program lays them out in. The C library's file calls end here instead of in a file system
// written in JavaScript, which the page would otherwise download. Standard input reads
// nothing; standard output and error go to the page's console a line at a time.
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
    std::string path; // absolute, without a trailing '/'
    bool folder = false;
    std::vector<uint8_t> bytes;
    uint32_t inode = 0;
};

struct OpenFile {
    uint32_t inode = 0; // 0: the descriptor is free
    int flags = 0;
    size_t at = 0;
};

struct Store {
    std::vector<StoredFile> files;
    std::vector<OpenFile> open; // descriptor 3 is open[0]
    uint32_t last_inode = 0;
    std::string lines[2]; // standard output and error, up to their next newline
};

constexpr int first_fd = 3;

void add(Store& store, std::string path, bool folder, std::vector<uint8_t> bytes = {}) {
    store.files.push_back({std::move(path), folder, std::move(bytes), ++store.last_inode});
}

// Made at the first call, which may come from the page before the program's own start.
Store& store() {
    static Store* kept = [] {
        auto* made = new Store;
        add(*made, "", true);
        add(*made, "/LESSONS", true);
        for (const BuiltInFile& f : built_in_lessons)
            add(*made, std::string("/LESSONS/") + f.name,
                false, std::vector<uint8_t>(f.bytes, f.bytes + f.size));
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

StoredFile* by_inode(uint32_t inode) {
    for (StoredFile& f : store().files)
        if (f.inode == inode) return &f;
    return nullptr;
}

std::string parent_of(const std::string& path) { return path.substr(0, path.rfind('/')); }

bool parent_is_folder(const std::string& path) {
    const StoredFile* parent = find(parent_of(path));
    return parent && parent->folder;
}

OpenFile* open_file(long fd) {
    size_t i = static_cast<size_t>(fd - first_fd);
    if (fd < first_fd || i >= store().open.size() || store().open[i].inode == 0) return nullptr;
    return &store().open[i];
}

long new_descriptor(const StoredFile& file, int flags) {
    std::vector<OpenFile>& open = store().open;
    auto free = std::find_if(open.begin(), open.end(), [](const OpenFile& o) { return o.inode == 0; });
    if (free == open.end()) free = open.insert(open.end(), OpenFile{});
    *free = {file.inode, flags, 0};
    return first_fd + (free - open.begin());
}

bool writable(int flags) { return (flags & O_ACCMODE) != O_RDONLY; }

long open_path(const char* name, int flags) {
    std::string path = normal(name);
    StoredFile* file = find(path);
    if (file && (flags & O_CREAT) && (flags & O_EXCL)) return -EEXIST;
    if (!file) {
        if (!(flags & O_CREAT)) return -ENOENT;
        if (!parent_is_folder(path)) return -ENOENT;
        add(store(), path, false);
        file = &store().files.back();
    }
    if (file->folder && writable(flags)) return -EISDIR;
    if (!file->folder && (flags & O_TRUNC) && writable(flags)) file->bytes.clear();
    return new_descriptor(*file, flags);
}

void fill_stat(const StoredFile& file, struct stat* st) {
    *st = {};
    st->st_dev = 1;
    st->st_ino = file.inode;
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

long remove_path(const char* name, bool folder) {
    std::string path = normal(name);
    std::vector<StoredFile>& files = store().files;
    auto it = std::find_if(files.begin(), files.end(), [&](const StoredFile& f) { return f.path == path; });
    if (it == files.end()) return -ENOENT;
    if (it->folder != folder) return folder ? -ENOTDIR : -EISDIR;
    if (folder) {
        bool empty = std::none_of(files.begin(), files.end(),
                                  [&](const StoredFile& f) { return parent_of(f.path) == path && f.path != path; });
        if (!empty) return -ENOTEMPTY;
        if (path.empty()) return -EBUSY;
    }
    // An open descriptor keeps reading a removed file's inode, which is gone: it reads nothing.
    files.erase(it);
    return 0;
}

size_t read_into(OpenFile& open, const StoredFile& file, uint8_t* to, size_t n) {
    size_t left = open.at < file.bytes.size() ? file.bytes.size() - open.at : 0;
    size_t count = std::min(n, left);
    std::memcpy(to, file.bytes.data() + open.at, count);
    open.at += count;
    return count;
}

void write_from(OpenFile& open, StoredFile& file, const uint8_t* from, size_t n) {
    if (open.flags & O_APPEND) open.at = file.bytes.size();
    if (file.bytes.size() < open.at + n) file.bytes.resize(open.at + n);
    std::memcpy(file.bytes.data() + open.at, from, n);
    open.at += n;
}

// A finished line of standard output or error to the page's console.
void console_write(int fd, const uint8_t* from, size_t n) {
    std::string& line = store().lines[fd - 1];
    for (size_t i = 0; i < n; ++i) {
        if (from[i] != '\n') {
            line += static_cast<char>(from[i]);
            continue;
        }
        if (fd == 1)
            EM_ASM({ console.log(UTF8ToString($0)); }, line.c_str());
        else
            EM_ASM({ console.warn(UTF8ToString($0)); }, line.c_str());
        line.clear();
    }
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
    const StoredFile* file = open ? by_inode(open->inode) : nullptr;
    if (!file) return -EBADF;
    fill_stat(*file, reinterpret_cast<struct stat*>(buf));
    return 0;
}

long __syscall_stat64(long path, long buf) {
    return stat_path(reinterpret_cast<const char*>(path), reinterpret_cast<struct stat*>(buf));
}

long __syscall_lstat64(long path, long buf) { return __syscall_stat64(path, buf); }

long __syscall_fstatat64(long dirfd, long path, long buf, long) {
    const char* name = reinterpret_cast<const char*>(path);
    if (dirfd != AT_FDCWD && name[0] != '/') return -ENOTSUP;
    return __syscall_stat64(path, buf);
}

long __syscall_mkdir(long path, long) {
    std::string name = normal(reinterpret_cast<const char*>(path));
    if (find(name)) return -EEXIST;
    if (!parent_is_folder(name)) return -ENOENT;
    add(store(), name, true);
    return 0;
}

long __syscall_rmdir(long path) { return remove_path(reinterpret_cast<const char*>(path), true); }

long __syscall_unlink(long path) { return remove_path(reinterpret_cast<const char*>(path), false); }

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
    const StoredFile* file = open ? by_inode(open->inode) : nullptr;
    if (!open || (open->flags & O_ACCMODE) == O_WRONLY) return __WASI_ERRNO_BADF;
    if (!file) return 0;
    if (file->folder) return __WASI_ERRNO_ISDIR;
    for (size_t i = 0; i < count; ++i) *read += read_into(*open, *file, iovs[i].buf, iovs[i].buf_len);
    return 0;
}

__wasi_errno_t __wasi_fd_write(__wasi_fd_t fd, const __wasi_ciovec_t* iovs, size_t count,
                               __wasi_size_t* written) {
    *written = 0;
    if (fd == 1 || fd == 2) {
        for (size_t i = 0; i < count; ++i) {
            console_write(static_cast<int>(fd), iovs[i].buf, iovs[i].buf_len);
            *written += iovs[i].buf_len;
        }
        return 0;
    }
    OpenFile* open = open_file(static_cast<long>(fd));
    StoredFile* file = open ? by_inode(open->inode) : nullptr;
    if (!open || !writable(open->flags)) return __WASI_ERRNO_BADF;
    if (!file) return __WASI_ERRNO_NOENT;
    for (size_t i = 0; i < count; ++i) {
        write_from(*open, *file, iovs[i].buf, iovs[i].buf_len);
        *written += iovs[i].buf_len;
    }
    return 0;
}

__wasi_errno_t __wasi_fd_seek(__wasi_fd_t fd, __wasi_filedelta_t offset, __wasi_whence_t whence,
                              __wasi_filesize_t* at) {
    OpenFile* open = open_file(static_cast<long>(fd));
    if (!open) return fd < first_fd ? __WASI_ERRNO_SPIPE : __WASI_ERRNO_BADF;
    const StoredFile* file = by_inode(open->inode);
    int64_t base = whence == __WASI_WHENCE_CUR   ? static_cast<int64_t>(open->at)
                   : whence == __WASI_WHENCE_END ? static_cast<int64_t>(file ? file->bytes.size() : 0)
                                                 : 0;
    if (base + offset < 0) return __WASI_ERRNO_INVAL;
    open->at = static_cast<size_t>(base + offset);
    *at = open->at;
    return 0;
}

// For the page: a file of `size` bytes at `path` (its folder made if missing), whose bytes it
// then writes at the address returned; 0 when the path is a folder's.
EMSCRIPTEN_KEEPALIVE uint8_t* web_file_put(const char* path, size_t size) {
    std::string name = normal(path);
    if (!find(parent_of(name))) __syscall_mkdir(reinterpret_cast<long>(parent_of(name).c_str()), 0755);
    StoredFile* file = find(name);
    if (file && file->folder) return nullptr;
    if (!file) {
        add(store(), name, false);
        file = &store().files.back();
    }
    file->bytes.assign(size, 0);
    return file->bytes.data();
}

// For the page: the bytes of the file at `path` and their count, or 0 when there is none.
EMSCRIPTEN_KEEPALIVE const uint8_t* web_file_get(const char* path, size_t* size) {
    const StoredFile* file = find(normal(path));
    if (!file || file->folder) return nullptr;
    *size = file->bytes.size();
    return file->bytes.data();
}

} // extern "C"
