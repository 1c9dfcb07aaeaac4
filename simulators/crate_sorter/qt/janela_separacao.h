#pragma once
// crate_sorter's window: shows the box-sorting plant and turns its timer, mouse and window events into
// the plant's. Positions are the form's twips at 15 twips to the pixel; the boxes, belts and elevator
// take the picture files beside the program, the rest is drawn in code.

#include "simulators/crate_sorter/planta_separacao.h"
#include "simulators/ddeclient/qt/figura.h"

#include <QPixmap>
#include <QWidget>

#include <array>
#include <deque>
#include <filesystem>
#include <map>
#include <string>

class QLabel;
class QTimer;

namespace korvel::simuladores::qt {
class Simulador;
}

namespace korvel::simuladores::crate_sorter::qt {

using simuladores::qt::Figura;

class JanelaSeparacao : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* titulo = "Separação de Caixas  Para Controlador KT-RV1 >> VELMORA";
    static constexpr const char* pasta_figuras = "separador_caixas";

    // `pasta_programa`: where the picture folder is (the program's own folder).
    JanelaSeparacao(simuladores::qt::Simulador& simulador, std::filesystem::path pasta_programa,
                    PlantaSeparacao::Sorteio sorteio = {}, QWidget* pai = nullptr);
    ~JanelaSeparacao() override;

    const PlantaSeparacao& planta() const { return planta_; }
    // One plant step, as Timer1 runs it.
    void passo();

signals:
    // The first showing, before the pictures are read and the links open.
    void exibida();

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void monta();
    bool carrega_figuras();
    void envia(const std::vector<Envio>& envios);
    void mostra();
    void mostra_figura(Figura* f, const std::string& arquivo);

    simuladores::qt::Simulador& simulador_;
    std::filesystem::path pasta_programa_;
    PlantaSeparacao planta_;
    bool exibida_ = false;
    std::map<std::string, QPixmap> figuras_;
    // Pokes go out one at a time and in order; the plant waits for them as for a synchronous poke.
    std::deque<Envio> fila_;
    bool enviando_ = false;

    QWidget* planta_figura_ = nullptr; // Picture1
    QLabel* label6_ = nullptr;         // the output link
    std::array<QLabel*, 7> rotulos_i_{};
    std::array<QLabel*, 9> rotulos_q_{};
    std::array<Figura*, 5> caixas_{};
    Figura* esteira_entrada_ = nullptr;
    Figura* esteira_alta_ = nullptr;
    Figura* esteira_baixa_ = nullptr;
    Figura* elevador_ = nullptr;
    QWidget* marca_entrada_ = nullptr;
    QWidget* marca_alta_ = nullptr;
    QWidget* marca_baixa_ = nullptr;
    QWidget* marca_elevador_ = nullptr;
    QWidget* empurrador_alto_ = nullptr;
    QWidget* empurrador_baixo_ = nullptr;
    std::array<QWidget*, 2> lampadas_{};
    std::array<QWidget*, 5> luzes_{}; // I3..I7
    std::array<Figura*, 2> botoes_{};
    QTimer* timer1_ = nullptr;
};

} // namespace korvel::simuladores::crate_sorter::qt
