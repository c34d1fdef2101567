// plimber: the desktop program.
#include <QApplication>
#include <QCommandLineParser>
#include <QTextStream>
#include <vector>

#include "forms/form1.h"
#include "forms/screenshots.h"
#include "forms/system_pictures.h"
#include "platform/display.h"
#include "platform/file.h"
#include "plimber_config.h"

namespace {

// The program's arguments; where its windows keep to the system's DPI
// (platform::FallBackToSystemDpi, on Wine), with the option that tells Qt
// so, which otherwise tries for each screen's DPI, and says on standard
// error that the system cannot.
std::vector<char*> Arguments(int argc, char** argv) {
  std::vector<char*> arguments(argv, argv + argc);
#ifdef Q_OS_WIN
  static char platform_option[] = "-platform";
  static char system_dpi[] = "windows:dpiawareness=1";
  // A platform the user names is left as it is.
  if (argc > 0 && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM") &&
      plimber::platform::FallBackToSystemDpi())
    arguments.insert(arguments.begin() + 1, {platform_option, system_dpi});
#endif
  arguments.push_back(nullptr);
  return arguments;
}

}  // namespace

int main(int argc, char** argv) {
  plimber::platform::KeepRunningPastFileSizeLimit();
  std::vector<char*> arguments = Arguments(argc, argv);
  int count = static_cast<int>(arguments.size()) - 1;
  QApplication app(count, arguments.data());
  QApplication::setApplicationName(QStringLiteral("plimber"));
  // Takes the style the system gives and keeps it, but for the pictures of
  // the message boxes.
  QApplication::setStyle(new plimber::SystemPicturesStyle);
  QApplication::setApplicationVersion(QString::fromLatin1(plimber::kVersion));

  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Turns forum logs into .eml message files."));
  parser.addHelpOption();
  parser.addVersionOption();
  const QCommandLineOption settings(
      QStringLiteral("settings"),
      QStringLiteral("Use FILE as the settings file instead of qdv.ini."),
      QStringLiteral("FILE"));
  const QCommandLineOption screenshot(
      QStringLiteral("screenshot"),
      QStringLiteral("Write pictures of the windows into FOLDER and quit."),
      QStringLiteral("FOLDER"));
  parser.addOption(settings);
  parser.addOption(screenshot);
  parser.process(app);

  plimber::Form1Services services;
  if (parser.isSet(settings)) {
    const std::string path = parser.value(settings).toStdString();
    services.choose_settings_path = [path](plimber::Settings& s) {
      s.SettingsPath = path;
    };
  }
  // Nothing is opened while the pictures are taken; the help page's box
  // then shows what a system without a program for pages shows.
  if (parser.isSet(screenshot))
    services.open_url = [](const QUrl&) { return false; };
  plimber::Settings preferences;
  plimber::Form1 window(preferences, services);
  if (parser.isSet(screenshot)) {
    QString error;
    if (plimber::WriteScreenshots(window, preferences, parser.value(screenshot),
                                  &error))
      return 0;
    QTextStream(stderr) << "plimber: error: " << error << "\n";
    return 1;
  }
  window.show();
  return app.exec();
}
