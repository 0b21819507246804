/*
 * Times the listing of a directory of desktop entries and the composition of each one into an
 * ElementAppli. donnees() writes the files on its first call, which happens while the catalogue is
 * being built, before the timed loop. The "applis" counter reports how many came out of the last
 * pass, a quick check that the listing found what was written.
 */
#include <benchmark/benchmark.h>

#include "CorvaneCore/Applis/CatalogueApplis.h"
#include "Plateforme/Linux/CatalogueXdg.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace corvane;
using namespace Qt::StringLiterals;

namespace {

// 500 entrées de bureau plausibles (noms traduits, actions, quelques entrées cachées en plus), posées une fois.
const QTemporaryDir &donnees()
{
    // Static, so the directory lasts until the program ends and is then removed. It has to be
    // declared before pret, whose initialiser writes into it once.
    static QTemporaryDir dossier;
    static const bool pret = [] {
        // Creates both levels at once; opening a QFile for writing does not create missing
        // directories.
        QDir().mkpath(dossier.filePath(u"applications/kde"_s));
        for (int i = 0; i < 520; ++i) {
            // One entry in ten goes into the subdirectory: 20 gives "kde/appli20", 21 gives
            // "org.exemple.Appli21".
            const QString nom = (i % 10 == 0 ? u"kde/appli"_s : u"org.exemple.Appli"_s) + QString::number(i);
            QFile fichier(dossier.filePath(u"applications/"_s + nom + u".desktop"_s));
            if (!fichier.open(QIODevice::WriteOnly))
                return false;
            QByteArray contenu = "[Desktop Entry]\nType=Application\nExec=appli" + QByteArray::number(i) +
                                 " %U\nIcon=appli\nName=Application " + QByteArray::number(i) + "\nName[fr]=Appli " +
                                 QByteArray::number(i) + "\nName[de]=Anwendung " + QByteArray::number(i) +
                                 "\nName[en]=Application " + QByteArray::number(i) +
                                 "\nComment=Une application d'essai\nCategories=Utility;\nKeywords=essai;outil;\n";
            for (const char *langue : {"es", "it", "nl", "pt", "pt_BR", "ja", "zh_CN", "ru", "pl", "sv"})
                contenu += QByteArray("Comment[") + langue + "]=Commentaire traduit\n";
            // Entries 500 to 519 are the 20 hidden ones, which leaves 500 to list.
            if (i >= 500)
                contenu += "NoDisplay=true\n";
            // This second group has its own Name and Exec, which must not replace those of the
            // main group.
            contenu += "\n[Desktop Action nouvelle]\nName=Nouvelle fenêtre\nExec=appli --nouvelle\n";
            fichier.write(contenu);
        }
        return true;
    }();
    Q_UNUSED(pret);
    return dossier;
}

void listerCinqCentsEntrees(benchmark::State &etat)
{
    const plateforme::CatalogueXdg catalogue({donnees().path()});
    qsizetype nombre = 0;
    for (auto _ : etat) {
        QList<ElementAppli> applis;
        for (const auto &application : catalogue.lister(u"fr"_s))
            applis.append(CatalogueApplis::composer(Adresse::depuisChemin(application.chemin), application.noms));
        nombre = applis.size();
        benchmark::DoNotOptimize(applis);
    }
    etat.counters["applis"] = static_cast<double>(nombre);
}

} // namespace

BENCHMARK(listerCinqCentsEntrees)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
