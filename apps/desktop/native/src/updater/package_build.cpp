/*
 * Reports as a plain bool whether the build defined QUILLORY_PACKAGE_BUILD, fixed at compile time.
 */
#include "updater/updater_settings.h"

namespace quillory {

bool package_managed_build() {
#ifdef QUILLORY_PACKAGE_BUILD
  return true;
#else
  return false;
#endif
}

}  // namespace quillory
