// The C++ text of the headers that the build writes: the object beside the
// C declarations of an embedding or a bundle. Each text is whole and ends
// in a newline.
#pragma once

#include <string>

// The C++ part of embedsrc/<variable>.h: the object <ns>::<object> over
// v_mpg_<variable>. With runtime, the size is read at run time, so size(),
// end() and span() are not constant.
std::string cxx_embed(const std::string &variable, const std::string &object,
                      const std::string &ns, bool runtime);

// The C++ part of embedsrc/<name>.h: the object <ns>::<object> over the
// bundle v_mpg_<name>.
std::string cxx_bundle(const std::string &name, const std::string &object,
                       const std::string &ns);
