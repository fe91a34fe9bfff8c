#include "app/web_site.h"

#include <algorithm>
#include <cctype>

#ifndef ATELVION_WEB_SITE
#define ATELVION_WEB_SITE ""
#endif

namespace {
// Only plain web addresses are taken: anything else would hand the desktop a command to open.
std::string Checked(std::string site) {
  while (!site.empty() && (site.back() == '/' || std::isspace(static_cast<unsigned char>(site.back())))) site.pop_back();
  std::string lower = site;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  const bool web = (lower.rfind("http://", 0) == 0 && lower.size() > 7) || (lower.rfind("https://", 0) == 0 && lower.size() > 8);
  return web ? site : std::string();
}

std::string& Site() {
  static std::string site = Checked(ATELVION_WEB_SITE);
  return site;
}
}  // namespace

const std::string& WebSite() { return Site(); }

std::string WebPage(const std::string& path) { return WebSite().empty() ? std::string() : WebSite() + path; }

void SetWebSite(const std::string& site) { Site() = Checked(site); }
