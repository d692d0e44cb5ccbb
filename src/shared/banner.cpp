// The module __doc__ banner.
#include "shared.h"

namespace vx {

// Returns one string literal, joined from the adjacent pieces, that begins and ends with a
// newline. It has static storage, so the pointer stays valid for the whole run and the caller must
// not free it.
const char* banner() {
    return "\n"
           "# Moltara\n"
           "# 2026\n"
           "# vexa: virtual instruments for teaching signal analysis\n"
           "# written by the vexa developers\n"
           "# contact: see the package's help pages\n"
           "\n"
           "  +.   .+  +=====+  +        +=====+    .+.    +====+.    .+.\n"
           "  ::. .::  :     :  :           :      .: :.   :     :   .: :.\n"
           "  :: : ::  :     :  :           :     .:===:.  +=====+  .:===:.\n"
           "  ::   ::  :     :  :           :     :     :  :   :.   :     :\n"
           "  +-   -+  +=====+  +=====+     +     +     +  +     +  +     +\n"
           "\n";
}

}  // namespace vx
