#include "platform/kernel/handle.h"

#include <unistd.h>

#include <cerrno>

namespace kernel {

Handle::~Handle() {
    if (*this) ::close(descriptor_);
}

Error errorFromHost(int hostError) {
    switch (hostError) {
        case ENOENT: return Error::FileNotFound;
        case ENOTDIR:
        case ELOOP: return Error::PathNotFound;
        case EMFILE:
        case ENFILE: return Error::TooManyOpenFiles;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR: return Error::AccessDenied;
        case EBADF: return Error::InvalidHandle;
        case ENOMEM: return Error::NotEnoughMemory;
        case ENOEXEC: return Error::BadFormat;
        case EBUSY:
        case ETXTBSY:
        case EWOULDBLOCK: return Error::SharingViolation;
        case EEXIST: return Error::FileExists;
        case EINVAL: return Error::InvalidParameter;
        case ENOSPC:
        case EDQUOT:
        case EFBIG: return Error::DiskFull;
        case ENAMETOOLONG: return Error::InvalidName;
        case ENOTEMPTY: return Error::DirectoryNotEmpty;
        default: return Error::GeneralFailure;
    }
}

}  // namespace kernel
