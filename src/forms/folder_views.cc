/*
 * Finds the drives to offer and the one that holds a folder, and shows the folder in a tree and a
 * shortened label. Prefix tests compare paths that end in a separator, so "/a" is not taken for a
 * parent of "/ab". FolderTree changes its folder through setPath(), which an activated item calls
 * with the path stored in it; the tree is then read anew and changed() tells the owner.
 */
#include "forms/folder_views.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QStorageInfo>

namespace plimber {
namespace {

// Where each tree item keeps its full path; its text is only the last name.
constexpr int kPathRole = Qt::UserRole;

// `path` with a separator at its end, for prefix tests.
QString WithSeparator(const QString& path) {
  // A root such as "/" already ends in a separator; a second one would keep every path from
  // matching it.
  const QString native = QDir::toNativeSeparators(path);
  return native.endsWith(QDir::separator()) ? native
                                            : native + QDir::separator();
}

#ifdef Q_OS_WIN
constexpr Qt::CaseSensitivity kPathCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity kPathCase = Qt::CaseSensitive;
#endif

}  // namespace

QStringList DriveRoots() {
  QStringList roots;
#ifdef Q_OS_WIN
  for (const QFileInfo& drive : QDir::drives())
    roots << QDir::toNativeSeparators(drive.absoluteFilePath());
#else
  roots << QStringLiteral("/") << QDir::homePath();
  // Collected apart, so that the sort leaves the root and home folders at the top.
  QStringList volumes;
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    const QString root = volume.rootPath();
    for (const char* place : {"/media/", "/mnt/", "/run/media/"}) {
      if (root.startsWith(QLatin1String(place)) && !roots.contains(root) &&
          !volumes.contains(root))
        volumes << root;
    }
  }
  volumes.sort();
  roots << volumes;
#endif
  return roots;
}

QString DriveOf(const QString& path, const QStringList& roots) {
  const QString target = WithSeparator(path);
  QString best;
  // For "/home/u/doc" both "/" and "/home/u" match, and the longer one wins.
  for (const QString& root : roots) {
    if (target.startsWith(WithSeparator(root), kPathCase) &&
        root.size() > best.size())
      best = root;
  }
  return best;
}

bool IsDriveReady(const QString& root) {
  const QFileInfo info(root);
  return info.isDir() && info.isReadable() && QDir(root).exists();
}

FolderTree::FolderTree(QWidget* parent) : QTreeWidget(parent) {
  setHeaderHidden(true);
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setExpandsOnDoubleClick(false);
  setIndentation(10);
  setUniformRowHeights(true);
  // The path is copied out of the item before setPath() clears the tree, which deletes the item.
  connect(this, &QTreeWidget::itemActivated, this,
          [this](QTreeWidgetItem* item) {
            setPath(root_, item->data(0, kPathRole).toString());
          });
}

void FolderTree::setPath(const QString& root, const QString& path) {
  const QString native = QDir::toNativeSeparators(path);
  const QString native_root = QDir::toNativeSeparators(root);
  if (native == path_ && native_root == root_) return;
  // A new root with the same path redraws the tree but emits nothing.
  const bool differs = native != path_;
  root_ = native_root;
  path_ = native;
  rebuild();
  if (differs) emit changed();
}

void FolderTree::rebuild() {
  clear();
  // The chain of folders from the root down to the current one. When the
  // path lies outside the root, the chain starts at the path's own root.
  QString start = root_;
  if (!WithSeparator(path_).startsWith(WithSeparator(root_), kPathCase))
    start = QDir::toNativeSeparators(QDir(path_).rootPath());
  QStringList chain;
  // Climbs from the current folder and puts each parent in front: "/a/b" under "/" gives "/",
  // "/a", "/a/b". The climb also ends where cdUp() fails.
  for (QDir dir(path_);;) {
    const QString here = QDir::toNativeSeparators(dir.absolutePath());
    chain.prepend(here);
    if (WithSeparator(here).compare(WithSeparator(start), kPathCase) == 0 ||
        dir.isRoot() || !dir.cdUp())
      break;
  }

  // The folder list's own pictures, the same on every system: the folders
  // on the way to the one shown are open. Windows' own come through
  // SHGetStockIconInfo, which Wine answers without a picture.
  const QIcon open_icon(QStringLiteral(":/icons/folder_open.ico"));
  const QIcon folder_icon(QStringLiteral(":/icons/folder.ico"));
  QTreeWidgetItem* parent = nullptr;
  QTreeWidgetItem* current = nullptr;
  for (const QString& folder : chain) {
    // A root has no file name, so its whole path is shown instead.
    const QString name = QFileInfo(folder).fileName();
    auto* item =
        new QTreeWidgetItem(QStringList(name.isEmpty() ? folder : name));
    item->setData(0, kPathRole, folder);
    item->setIcon(0, open_icon);
    item->setToolTip(0, folder);
    if (parent == nullptr)
      addTopLevelItem(item);
    else
      parent->addChild(item);
    item->setExpanded(true);
    parent = item;
    current = item;
  }
  // The chain holds at least the current folder, so `current` is set by now.
  const QStringList children = QDir(path_).entryList(
      QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
  for (const QString& name : children) {
    auto* item = new QTreeWidgetItem(QStringList(name));
    item->setData(0, kPathRole,
                  QDir::toNativeSeparators(QDir(path_).filePath(name)));
    item->setIcon(0, folder_icon);
    current->addChild(item);
  }
  if (current != nullptr) {
    current->setExpanded(true);
    setCurrentItem(current);
    scrollToItem(current);
  }
}

FolderLabel::FolderLabel(QWidget* parent) : QLabel(parent) {}

void FolderLabel::setCaption(const QString& caption) {
  caption_ = caption;
  setToolTip(caption);
  elide();
}

void FolderLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  elide();
}

void FolderLabel::elide() {
  const int room = contentsRect().width() - 2 * margin() - 4;
  // Shortened from caption_ and not from text(), or a label that grows wider would keep its old
  // dots.
  setText(fontMetrics().elidedText(caption_, Qt::ElideMiddle, room));
}

}  // namespace plimber
