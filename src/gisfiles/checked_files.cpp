#include "gisfiles/checked_files.h"

#include <cpl_vsi.h>
#include <cpl_vsi_virtual.h>

#include <atomic>
#include <mutex>

namespace korimba {

namespace {

constexpr const char* kPrefix = "/vsikorimbachecked";

std::atomic<std::uint64_t> failures{0};

void failed() {
    failures.fetch_add(1, std::memory_order_relaxed);
}

// A handle of the real file, each failure of a write counted.
class CheckedHandle final : public VSIVirtualHandle {
  public:
    explicit CheckedHandle(VSILFILE* inner) : inner_(inner) {}
    ~CheckedHandle() override { CheckedHandle::Close(); }
    CheckedHandle(const CheckedHandle&) = delete;
    CheckedHandle& operator=(const CheckedHandle&) = delete;

    int Seek(vsi_l_offset offset, int whence) override { return VSIFSeekL(inner_, offset, whence); }
    vsi_l_offset Tell() override { return VSIFTellL(inner_); }
    size_t Read(void* buffer, size_t size, size_t count) override {
        return VSIFReadL(buffer, size, count, inner_);
    }
    size_t Write(const void* buffer, size_t size, size_t count) override {
        const size_t written = VSIFWriteL(buffer, size, count, inner_);
        if (written < count) {
            failed();
        }
        return written;
    }
    int Eof() override { return VSIFEofL(inner_); }
    int Flush() override {
        const int result = VSIFFlushL(inner_);
        if (result != 0) {
            failed();
        }
        return result;
    }
    int Truncate(vsi_l_offset size) override {
        const int result = VSIFTruncateL(inner_, size);
        if (result != 0) {
            failed();
        }
        return result;
    }
    int Close() override {
        if (inner_ == nullptr) {
            return 0;
        }
        const int result = VSIFCloseL(inner_);
        inner_ = nullptr;
        if (result != 0) {
            failed();
        }
        return result;
    }

  private:
    VSILFILE* inner_;
};

// The file system of the checked prefix: every call goes to the file system of the path without
// the prefix, and the handles it opens count their failures.
class CheckedFilesystem final : public VSIFilesystemHandler {
  public:
    VSIVirtualHandle* Open(const char* name, const char* access, bool setError,
                           CSLConstList options) override {
        VSILFILE* inner = VSIFOpenEx2L(real(name).c_str(), access, setError ? TRUE : FALSE,
                                       options);
        return inner == nullptr ? nullptr : new CheckedHandle(inner);
    }
    int Stat(const char* name, VSIStatBufL* buffer, int flags) override {
        return VSIStatExL(real(name).c_str(), buffer, flags);
    }
    int Unlink(const char* name) override { return VSIUnlink(real(name).c_str()); }
    int Mkdir(const char* name, long mode) override { return VSIMkdir(real(name).c_str(), mode); }
    int Rmdir(const char* name) override { return VSIRmdir(real(name).c_str()); }
    char** ReadDirEx(const char* name, int maxFiles) override {
        return VSIReadDirEx(real(name).c_str(), maxFiles);
    }
    char** SiblingFiles(const char* name) override { return VSISiblingFiles(real(name).c_str()); }
    int Rename(const char* from, const char* to) override {
        return VSIRename(real(from).c_str(), real(to).c_str());
    }

  private:
    static std::string real(const char* name) {
        const std::string path = name;
        const std::string prefix = kPrefix;
        if (path.compare(0, prefix.size(), prefix) != 0) {
            return path;
        }
        const std::string rest = path.substr(prefix.size());
        // "/./name" holds a relative path (see checkedGdalPath).
        return rest.rfind("/./", 0) == 0 ? rest.substr(1) : rest;
    }
};

void installOnce() {
    static std::once_flag once;
    // GDAL keeps the handler to the end of the process.
    std::call_once(once, [] { VSIFileManager::InstallHandler(kPrefix, new CheckedFilesystem); });
}

}  // namespace

std::string checkedGdalPath(const std::string& path) {
    installOnce();
    // An absolute path follows the prefix as it is; a relative one after a "./".
    return std::string(kPrefix) + (path.rfind('/', 0) == 0 ? "" : "/./") + path;
}

std::uint64_t checkedWriteFailures() {
    return failures.load(std::memory_order_relaxed);
}

}  // namespace korimba
