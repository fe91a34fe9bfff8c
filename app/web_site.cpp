/*
 * Holds the one web-site address the program uses, checked once from the build's value on first
 * use and replaceable at run time. It derives page addresses, the host name and a contact address
 * from that address. Every accessor reads the same function-local string, so after SetWebSite all
 * later calls see the new site. An address that fails the check is stored as empty, and then every
 * derived value is empty too.
 */
#include "app/web_site.h"

#include <algorithm>
#include <cctype>

#ifndef ATELVION_WEB_SITE
// Without a build value the site is empty, so Checked returns empty and everything derived from it
// stays empty.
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
  // Built from the build's value on the first call; SetWebSite assigns to this same string.
  static std::string site = Checked(ATELVION_WEB_SITE);
  return site;
}
}  // namespace

const std::string& WebSite() { return Site(); }

std::string WebPage(const std::string& path) { return WebSite().empty() ? std::string() : WebSite() + path; }

std::string WebSiteHost() {
  const std::string& site = WebSite();
  if (site.empty()) return {};
  std::string host = site.substr(site.find("//") + 2);
  host = host.substr(0, host.find_first_of("/?#"));
  if (const std::size_t at = host.rfind('@'); at != std::string::npos) host.erase(0, at + 1);
  return host.substr(0, host.find(':'));
}

std::string ContactAddress() {
  const std::string host = WebSiteHost();
  return host.empty() ? std::string() : "contact@" + host;
}

void SetWebSite(const std::string& site) { Site() = Checked(site); }
