#pragma once
// The product's web site, the one place every web address of the program comes from. The
// build sets it (CMake cache variable ATELVION_WEB_SITE); an empty or unusable site turns off
// everything that would go on line (update check, online help, the home-page links).
#include <string>

// The site without a trailing slash, or empty when the build gave none or gave an address that
// is not http or https.
const std::string& WebSite();
// The page `path` (starting with "/") of the site, or empty when there is no site.
std::string WebPage(const std::string& path);
// The site's host name ("atelvion.example.org"), empty when there is no site.
std::string WebSiteHost();
// The project's contact address at the site's host, empty when there is no site.
std::string ContactAddress();
// Tests point the program at a local server.
void SetWebSite(const std::string& site);
