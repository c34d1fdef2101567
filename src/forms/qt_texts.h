// Qt's own texts in the windows (the buttons of a message box, its details
// button) in Japanese, as on the Japanese Windows the windows are made for,
// whatever translations the system has installed.
#ifndef PLIMBER_FORMS_QT_TEXTS_H_
#define PLIMBER_FORMS_QT_TEXTS_H_

class QCoreApplication;

namespace plimber {

// Makes `app` show Qt's button texts in Japanese. Calling it again does
// nothing.
void InstallJapaneseQtTexts(QCoreApplication& app);

}  // namespace plimber

#endif  // PLIMBER_FORMS_QT_TEXTS_H_
