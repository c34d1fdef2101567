// The drive list, the folder tree and the folder label of the main window.
#ifndef PLIMBER_FORMS_FOLDER_VIEWS_H_
#define PLIMBER_FORMS_FOLDER_VIEWS_H_

#include <QLabel>
#include <QString>
#include <QStringList>
#include <QTreeWidget>

namespace plimber {

// The places Drive1 offers, in the order shown: the drives on Windows;
// elsewhere the root folder, the home folder and the mounted volumes under
// /media, /mnt and /run/media. Paths with native separators.
QStringList DriveRoots();

// The entry of `roots` that holds `path`: the longest one that is `path` or
// a folder above it. Empty when none does.
QString DriveOf(const QString& path, const QStringList& roots);

// Whether a drive can be read now (a floppy or card reader may be empty).
bool IsDriveReady(const QString& root);

// Dir1: the folders from the drive's root down to the current folder, each
// open, and the folders inside the current one, hidden ones too. A double-click
// or Enter on a folder opens it. Nothing is watched: the tree is read when the
// path is set.
class FolderTree : public QTreeWidget {
  Q_OBJECT

 public:
  explicit FolderTree(QWidget* parent = nullptr);

  // The current folder, with native separators.
  QString path() const { return path_; }
  // Shows `path` (an existing folder) as the current folder of the tree
  // rooted at `root`; emits changed() when it differs from the path shown
  // before.
  void setPath(const QString& root, const QString& path);

 signals:
  void changed();

 private:
  void rebuild();

  QString root_;
  QString path_;
};

// Label1: shows the folder, shortened in the middle when it does not fit;
// caption() is always the whole path.
class FolderLabel : public QLabel {
  Q_OBJECT

 public:
  explicit FolderLabel(QWidget* parent = nullptr);

  QString caption() const { return caption_; }
  void setCaption(const QString& caption);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void elide();

  QString caption_;
};

}  // namespace plimber

#endif  // PLIMBER_FORMS_FOLDER_VIEWS_H_
