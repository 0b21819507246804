// Une autre application qui copie : elle prend la sélection CLIPBOARD avec les données lues sur son entrée
// standard (format, longueur, octets, à la suite), écrit « pret » une fois la sélection prise, et la sert
// jusqu'à ce qu'on l'arrête.

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>

#include <cstdio>

namespace {

// Les octets servis tels quels : QMimeData réécrirait certains formats.
class DonneesBrutes final : public QMimeData
{
public:
    QStringList formatsBruts;
    QList<QByteArray> octets;

    QStringList formats() const override { return formatsBruts; }
    bool hasFormat(const QString &format) const override { return formatsBruts.contains(format); }

protected:
    QVariant retrieveData(const QString &format, QMetaType) const override
    {
        const qsizetype i = formatsBruts.indexOf(format);
        return i < 0 ? QVariant() : QVariant(octets.at(i));
    }
};

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    QFile entree;
    if (!entree.open(stdin, QIODevice::ReadOnly))
        return 2;
    auto *donnees = new DonneesBrutes;
    while (!entree.atEnd()) {
        const QByteArray format = entree.readLine().chopped(1);
        const qint64 taille = entree.readLine().chopped(1).toLongLong();
        donnees->formatsBruts.append(QString::fromUtf8(format));
        donnees->octets.append(entree.read(taille));
    }
    QGuiApplication::clipboard()->setMimeData(donnees, QClipboard::Clipboard);
    std::fputs("pret\n", stdout);
    std::fflush(stdout);
    // Jamais plus d'une minute, même oubliée.
    QTimer::singleShot(60000, &application, &QCoreApplication::quit);
    return application.exec();
}
