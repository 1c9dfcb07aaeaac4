#pragma once
// crate_filler's window: shows the box-filling plant and turns its timer, output texts and push
// buttons into the plant's events. Positions are the form's twips at 15 twips to the pixel; the
// roller pictures are read from the folder beside the program, the rest is drawn in code.

#include "simulators/crate_filler/planta_enchimento.h"
#include "simulators/ddeclient/envio.h"
#include "simulators/ddeclient/qt/figura.h"

#include <QPixmap>
#include <QWidget>

#include <array>
#include <deque>
#include <filesystem>
#include <vector>

class QLabel;
class QTimer;

namespace korvel::simuladores::qt {
class Simulador;
}

namespace korvel::simuladores::crate_filler::qt {

inline constexpr const char* titulo_janela = "Enchimento de Caixas  Para Controlador KT-RV1 >> VELMORA";
inline constexpr const char* nome_programa = "crate_filler";

// Every picture of the filler is stretched over its control.
class Figura : public simuladores::qt::Figura {
public:
    Figura(const QString& nome, QRect geometria, QWidget* pai)
        : simuladores::qt::Figura(nome, geometria, pai, Ajuste::estica) {}
};

class JanelaEnchimento : public QWidget {
    Q_OBJECT
public:
    static constexpr int num_rolos = 11;

    // `pasta_programa`: the folder whose "figuras_sis_enchimento" holds the roller pictures.
    JanelaEnchimento(simuladores::qt::Simulador& simulador, std::filesystem::path pasta_programa,
                     QWidget* pai = nullptr);

    const PlantaEnchimento& planta() const { return planta_; }

signals:
    // The first showing, before the links open.
    void exibida();

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool event(QEvent* e) override;

private:
    void monta();
    void liga_links();
    void tick();
    void botao(int n, bool pressionado);
    void envia(std::vector<Envio> envios);
    void solta_botoes();
    void mostra();

    simuladores::qt::Simulador& simulador_;
    std::filesystem::path pasta_programa_;
    PlantaEnchimento planta_;
    bool exibida_ = false;
    bool ligada_ = false;
    // Pokes go out in the order the plant gave them, also when a tick comes while one is under way.
    std::deque<Envio> fila_;
    bool enviando_ = false;

    QWidget* planta_figura_ = nullptr; // Picture1
    QLabel* label1_ = nullptr;         // the output link
    std::array<QLabel*, 4> rotulos_i_{};
    std::array<QLabel*, 4> rotulos_q_{};
    Figura* caixa_ = nullptr;
    Figura* conteudo_ = nullptr;
    Figura* derrame_ = nullptr;
    Figura* jorro_ = nullptr;
    std::array<Figura*, 2> lampadas_{};
    std::array<Figura*, 2> luzes_{}; // I3, I4
    std::array<Figura*, 2> botoes_{};
    std::array<Figura*, num_rolos> rolos_{};
    Figura* ponta_ = nullptr;
    Figura* motor_ = nullptr;
    // Per frame 1..4: middle roller, roller end, motor.
    std::array<std::array<QPixmap, 4>, 3> quadros_;
    int figura_mostrada_ = 0;
    QTimer* timer1_ = nullptr;
};

} // namespace korvel::simuladores::crate_filler::qt
