// plimber: the desktop program.
#include <QApplication>
#include <QCommandLineParser>
#include <QTextStream>

#include "forms/form1.h"
#include "forms/screenshots.h"
#include "platform/file.h"
#include "plimber_config.h"

int main(int argc, char** argv) {
  plimber::platform::KeepRunningPastFileSizeLimit();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("plimber"));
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
