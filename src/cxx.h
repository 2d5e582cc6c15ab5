#pragma once
#include <string>
std::string cxx_embed(const std::string &variable, const std::string &ns, bool runtime);
std::string cxx_bundle(const std::string &name, const std::string &ns);
std::string cxx_types();
std::string cxx_http();
