// The file system through opendir/readdir, statvfs, renameat2 and friends.
#include "platform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

namespace basicrt::internal {

namespace {
// Iterative '*' / '?' match with the usual one-star back-tracking.
bool match_from(const char* p, const char* pe, const char* n, const char* ne) {
  // star holds the pattern position after the last '*', and resume the name position the star has
  // absorbed up to; on a mismatch the star takes one more character. For "a*c" against "abbc": 'a'
  // matches, '*' sets resume to 1, 'c' fails at 'b' twice while resume moves to 2 and then 3, and
  // then 'c' matches.
  const char* star = nullptr;
  const char* resume = nullptr;
  while (n < ne) {
    if (p < pe && (*p == '?' || *p == *n)) {
      ++p;
      ++n;
    } else if (p < pe && *p == '*') {
      star = ++p;
      resume = n;
    } else if (star != nullptr) {
      p = star;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pe && *p == '*') ++p;
  // Trailing stars match the empty rest of the name.
  return p == pe;
}
}  // namespace

bool platform_wildcard_match(const std::string& pattern, const std::string& name) {
  if (pattern == "*.*" || pattern == "*") return true;
  const char* p = pattern.data();
  if (match_from(p, p + pattern.size(), name.data(), name.data() + name.size())) return true;
  // A trailing point is dropped only for names without a point and for patterns longer than ".",
  // so "README." matches README but not READ.ME.
  if (pattern.size() > 1 && pattern.back() == '.' && name.find('.') == std::string::npos)
    return match_from(p, p + pattern.size() - 1, name.data(), name.data() + name.size());
  return false;
}

int platform_list_directory(const std::string& directory, const std::string& pattern,
                            std::vector<DirectoryEntry>* entries) {
  std::string dir = directory.empty() ? "." : directory;
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return -errno;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (!platform_wildcard_match(pattern, name)) continue;
    bool is_dir = e->d_type == DT_DIR;
    // Links and unknown types are checked with fstatat, which follows links, so a link to a
    // directory is listed as a directory.
    if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
      struct stat info {};
      is_dir = fstatat(dirfd(d), e->d_name, &info, 0) == 0 && S_ISDIR(info.st_mode);
    }
    entries->push_back({name, is_dir});
  }
  closedir(d);
  return 0;
}

int64_t platform_free_space(const std::string& path) {
  struct statvfs info {};
  if (statvfs(path.empty() ? "." : path.c_str(), &info) != 0) return -errno;
  // Blocks free to unprivileged users, times the fragment size.
  return static_cast<int64_t>(info.f_bavail) * static_cast<int64_t>(info.f_frsize);
}

int platform_delete_file(const std::string& path) { return unlink(path.c_str()) == 0 ? 0 : -errno; }

int platform_rename_no_replace(const std::string& from, const std::string& to) {
  if (syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  int e = errno;
  // EINVAL or ENOSYS means RENAME_NOREPLACE is not supported; any other failure is returned as it
  // is.
  if (e != EINVAL && e != ENOSYS) return -e;
  // A file system without the flag: link and unlink never replace either
  // (files only; a directory keeps the plain test, racy as it is).
  struct stat info {};
  if (lstat(from.c_str(), &info) != 0) return -errno;
  if (!S_ISDIR(info.st_mode)) {
    // link fails with EEXIST when the target exists, so nothing is replaced; if unlink then fails,
    // both names remain.
    if (link(from.c_str(), to.c_str()) != 0) return -errno;
    return unlink(from.c_str()) == 0 ? 0 : -errno;
  }
  if (lstat(to.c_str(), &info) == 0) return -EEXIST;
  return rename(from.c_str(), to.c_str()) == 0 ? 0 : -errno;
}

int platform_make_directory(const std::string& path) { return mkdir(path.c_str(), 0777) == 0 ? 0 : -errno; }
int platform_remove_directory(const std::string& path) { return rmdir(path.c_str()) == 0 ? 0 : -errno; }

int platform_path_kind(const std::string& path) {
  struct stat info {};
  // stat follows links, so a broken link reports 0 (missing).
  if (stat(path.c_str(), &info) != 0) return 0;
  return S_ISDIR(info.st_mode) ? 2 : 1;
}

}  // namespace basicrt::internal
