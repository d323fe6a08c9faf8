// A file that exists but cannot be read, even by root: the file loses its
// permissions and, for the life of the object, the calling thread loses the
// capabilities that let root read past them (they stay permitted and come
// back afterwards).
#pragma once

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <string>

namespace vx::test {

class UnreadableFile {
public:
    explicit UnreadableFile(std::string path) : path_(std::move(path)) {
        chmod(path_.c_str(), 0);
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        header_.pid = 0;
        if (syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) lowered[cap / 32].effective &= ~(1u << (cap % 32));
        lowered_ = syscall(SYS_capset, &header_, lowered) == 0;
    }
    ~UnreadableFile() {
        if (lowered_) syscall(SYS_capset, &header_, saved_);
        chmod(path_.c_str(), 0644);
    }
    UnreadableFile(const UnreadableFile&) = delete;
    UnreadableFile& operator=(const UnreadableFile&) = delete;

    // Whether reading really fails here (a test skips when it does not).
    bool unreadable() const {
        int fd = open(path_.c_str(), O_RDONLY);
        if (fd < 0) return true;
        close(fd);
        return false;
    }

private:
    std::string path_;
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool lowered_ = false;
};

}  // namespace vx::test
