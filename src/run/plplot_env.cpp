#include "run/plplot_env.h"

#include <cstdlib>
#include <string>

#include "common/text_helpers.h"

namespace tolv {

void set_plplot_libvar(std::string_view path) {
  const std::string value(trimRight(path));
  // setenv copies the text, so the setting outlives this call.
  ::setenv("plplot_lib", value.c_str(), 1);
}

}  // namespace tolv
