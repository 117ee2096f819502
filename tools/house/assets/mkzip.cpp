// mkzip OUT FILE...: a zip archive of the files, each stored deflated under its own file name,
// with a fixed time stamp so that one set of sources always gives the same archive.
#include <zip.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: mkzip OUT FILE...\n");
    return 2;
  }
  const std::string out = argv[1];
  const std::string tmp = out + ".tmp";
  std::remove(tmp.c_str());
  int err = 0;
  zip_t* z = zip_open(tmp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!z) {
    std::fprintf(stderr, "mkzip: cannot create %s\n", tmp.c_str());
    return 1;
  }
  for (int i = 2; i < argc; ++i) {
    const std::string path = argv[i];
    const std::string name = path.substr(path.find_last_of('/') + 1);
    zip_source_t* src = zip_source_file(z, path.c_str(), 0, -1);
    zip_int64_t index = src ? zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) : -1;
    if (index < 0) {
      if (src) zip_source_free(src);
      std::fprintf(stderr, "mkzip: cannot add %s: %s\n", path.c_str(), zip_strerror(z));
      zip_discard(z);
      return 1;
    }
    zip_set_file_compression(z, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 9);
    zip_file_set_mtime(z, static_cast<zip_uint64_t>(index), 1577836800, 0);  // 2020-01-01
  }
  if (zip_close(z) != 0) {
    std::fprintf(stderr, "mkzip: cannot write %s: %s\n", tmp.c_str(), zip_strerror(z));
    zip_discard(z);
    return 1;
  }
  if (std::rename(tmp.c_str(), out.c_str()) != 0) {
    std::fprintf(stderr, "mkzip: cannot rename to %s\n", out.c_str());
    return 1;
  }
  return 0;
}
