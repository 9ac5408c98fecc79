// Opening the network library by name: a missing file or a library without the functions is
// refused with a reason that names it (later names are still tried), and the real one resolves
// the whole table.
#include "engine/net/curl_library.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace {

bool tableComplete(const engine::CurlLibrary& l) {
  return l.global_init && l.easy_init && l.easy_setopt && l.easy_getinfo && l.easy_cleanup && l.easy_strerror &&
         l.multi_init && l.multi_add_handle && l.multi_remove_handle && l.multi_perform && l.multi_poll &&
         l.multi_info_read && l.multi_cleanup;
}

TEST(CurlLibrary, RefusesWhatIsNotLibcurlAndSaysWhy) {
  struct Case {
    std::initializer_list<const char*> names;
    const char* reason;
  };
  const Case cases[] = {
      {{"librc-no-such-library.so.4"}, "librc-no-such-library.so.4"},
      {{"libc.so.6"}, "libc.so.6 has no curl_global_init"},
      {{"librc-no-such-library.so.4", "libc.so.6"}, "libc.so.6 has no curl_global_init"},
  };
  for (const Case& c : cases) {
    engine::CurlLibrary lib;
    std::string error;
    EXPECT_FALSE(engine::openCurlLibrary(c.names, lib, error)) << c.reason;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(lib.easy_init, nullptr) << "a refused library leaves the table empty";
  }
}

TEST(CurlLibrary, OpensTheFirstUsableNameWithEveryFunction) {
  engine::CurlLibrary lib;
  std::string error;
  ASSERT_TRUE(engine::openCurlLibrary({"librc-no-such-library.so.4", "libc.so.6", "libcurl.so.4"}, lib, error)) << error;
  EXPECT_TRUE(error.empty()) << error;
  EXPECT_TRUE(tableComplete(lib));
  EXPECT_STREQ(lib.easy_strerror(CURLE_OK), "No error");

  const engine::CurlLibrary* process = engine::curlLibrary();
  ASSERT_NE(process, nullptr);
  EXPECT_EQ(process, engine::curlLibrary()) << "opened once per process";
  EXPECT_TRUE(tableComplete(*process));
}

}  // namespace
