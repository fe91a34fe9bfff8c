#pragma once

// The local files a drag carries, in the order they were dropped; addresses that are not local
// files are left out.

#include <QMimeData>
#include <QStringList>
#include <QUrl>

inline QStringList LocalFiles(const QMimeData* m) {
  QStringList files;
  if (m && m->hasUrls())
    for (const QUrl& u : m->urls())
      if (u.isLocalFile()) files << u.toLocalFile();
  return files;
}
