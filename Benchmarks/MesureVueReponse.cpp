#include <benchmark/benchmark.h>

#include "MesureAffichee.h"

#include "Corvane/Barre/Vues/VueConversation.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>

#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace corvane;

namespace {

// Les minuteries gardées en file, lancées une à une par la mesure : chaque étape se chronomètre seule, avec
// la mise en page qui la suit, comme un tour de la boucle principale.
class PlanificateurPasAPas final : public plateforme::Planificateur
{
public:
    IdMinuterie apres(plateforme::Duree, std::function<void()> action) override
    {
        actions_.emplace(++dernier_, std::move(action));
        return dernier_;
    }
    IdMinuterie repeter(plateforme::Duree, std::function<void()>) override { std::abort(); }
    void annuler(IdMinuterie id) override { actions_.erase(id); }

    bool lancerSuivante()
    {
        if (actions_.empty())
            return false;
        auto action = std::move(actions_.begin()->second);
        actions_.erase(actions_.begin());
        action();
        return true;
    }

private:
    std::map<IdMinuterie, std::function<void()>> actions_;
    IdMinuterie dernier_ = 0;
};

double residentMo()
{
    long pages = 0;
    long residentes = 0;
    if (FILE *fichier = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(fichier, "%ld %ld", &pages, &residentes) != 2)
            residentes = 0;
        std::fclose(fichier);
    }
    return double(residentes) * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Une réponse hostile de 8 Mo (la borne du transport) montrée comme dans le volet : un défilement de 680 sur
// 400, l'aperçu construit étape par étape, chacune suivie de la mise en page et du dessin de ce qui se voit.
// Le temps de l'itération va de la réponse reçue à la dernière étape dessinée ; `etape_max_ms` est la plus
// longue des étapes (la boucle n'est jamais retenue plus longtemps), `rss_Mo` la mémoire résidente prise.
void UneReponseDeHuitMoMontree(benchmark::State &etat, QString motif)
{
    const QString texte = motif.repeated(8 * 1024 * 1024 / motif.size());
    QImage image(680, 400, QImage::Format_ARGB32_Premultiplied);
    {
        // Les polices se chargent une fois pour toutes, hors de la mesure.
        PlanificateurPasAPas planificateur;
        vues::VueMarkdown chauffe(ApercuReponse::depuis(u"# a\n\n`b`\n\n- c\n\n```\nd\n```"_s), planificateur);
        chauffe.show();
        QCoreApplication::processEvents();
        QPainter peintre(&image);
        chauffe.render(&peintre);
    }
    double etapeMax = 0;
    double priseMax = 0;
    qsizetype etapes = 0;
    for (auto _ : etat) {
        using Horloge = std::chrono::steady_clock;
        const auto ms = [](auto duree) { return std::chrono::duration<double, std::milli>(duree).count(); };
        const double avant = residentMo();
        PlanificateurPasAPas planificateur;
        QScrollArea defilement;
        defilement.setWidgetResizable(true);
        defilement.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto *marges = new QWidget;
        auto *cadre = new QVBoxLayout(marges);
        cadre->setContentsMargins(20, 16, 20, 16);
        const auto dessiner = [&] {
            QCoreApplication::processEvents();
            QPainter peintre(&image);
            defilement.render(&peintre);
        };

        auto debut = Horloge::now();
        cadre->addWidget(new vues::VueMarkdown(ApercuReponse::depuis(texte), planificateur));
        defilement.setWidget(marges);
        defilement.resize(680, 400);
        defilement.show();
        dessiner();
        etapeMax = std::max(etapeMax, ms(Horloge::now() - debut));
        etapes = 1;
        while (true) {
            const auto avantEtape = Horloge::now();
            if (!planificateur.lancerSuivante())
                break;
            dessiner();
            ++etapes;
            etapeMax = std::max(etapeMax, ms(Horloge::now() - avantEtape));
        }
        priseMax = std::max(priseMax, residentMo() - avant);
    }
    etat.counters["etape_max_ms"] = etapeMax;
    etat.counters["rss_Mo"] = priseMax;
    etat.counters["etapes"] = double(etapes);
}
BENCHMARK_CAPTURE(UneReponseDeHuitMoMontree, titres, u"# titre\n"_s)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(UneReponseDeHuitMoMontree, unSeulParagraphe, u"mot "_s)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(UneReponseDeHuitMoMontree, blocsMinuscules, u"a\n\n"_s)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(UneReponseDeHuitMoMontree, liste, u"- un point\n"_s)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(UneReponseDeHuitMoMontree, lignesDeCode, u"```\n"_s + u"    return x + y;\n"_s.repeated(100))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return mesures::lancerAvecWidgets(argc, argv);
}
