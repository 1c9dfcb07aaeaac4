#pragma once
// The status window shared by the long operations: the compile's steps, lamps and memory report,
// or one activity line, over a progress bar. Created once, shown and hidden by its users.

#include <QColor>
#include <QLabel>
#include <QProgressBar>
#include <QString>
#include <QWidget>

#include <array>

namespace korvel::editor::qt {

// A step lamp: a 17×17 rectangle, white until a user colours it.
class Lampada : public QWidget {
    Q_OBJECT
public:
    explicit Lampada(QWidget* pai);
    void define_cor(const QColor& cor);
    QColor cor() const { return cor_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor cor_ = Qt::white;
};

class TForm3 : public QWidget {
    Q_OBJECT
public:
    static inline const QColor vermelho{255, 0, 0};
    static inline const QColor verde{0, 128, 0};
    static constexpr int maximo_padrao = 80000;

    explicit TForm3(QWidget* pai = nullptr);

    // The five ways the window is used. Each sets the caption and shows only what it needs.
    void prepara_compilacao();        // "STATUS - Compilação": steps red, report reset
    void prepara_abertura_arquivo();  // "STATUS - Abrindo Arquivo", "Lendo Arquivo..."
    void prepara_gravando_firmware(); // "STATUS - Gravando Firmware", "Atualizando Firmware..."
    void prepara_gravacao_firmware(); // "STATUS - Gravação Firmware", "Gravando Firmware...", position 0
    void prepara_gravacao_programa(int total_bytes); // "STATUS - Gravação", "Gravando Programa...", 0..total

    // Step lamps 1..3: red while pending, green when done.
    void passo_concluido(int passo, bool concluido);
    Lampada* lampada(int passo) const;

    // Memory report values: "N  Bytes" (two blanks).
    static QString texto_bytes(long long n);
    void define_memoria_util(long long n);
    void define_memoria_programa(long long n, const QColor& cor = Qt::black);
    void define_memoria_dados(long long n);
    void define_memoria_usada(const QString& percentual);
    void define_resultado(const QString& texto, const QColor& cor);

    // Progress: positions outside 0..maximum show an empty or a full bar.
    void define_maximo(int maximo);
    void define_posicao(int posicao);
    // `posicao_progresso`: the running position the file open, the grid rebuild and the compile
    // phases add their steps to before it is shown.
    int posicao_progresso = 0;
    void avanca_progresso(int passo);
    QProgressBar* barra() const { return barra_; }

private:
    void mostra_passos(bool passos);
    void modo_atividade(const QString& titulo, const QString& atividade);

    std::array<QLabel*, 3> passos_{};
    std::array<Lampada*, 3> lampadas_{};
    QLabel* label4_ = nullptr;
    QProgressBar* barra_ = nullptr;
    std::array<QLabel*, 9> relatorio_{}; // Label5..Label13 in table order
    QLabel* label7_ = nullptr;
    QLabel* label8_ = nullptr;
    QLabel* label11_ = nullptr;
    QLabel* label13_ = nullptr;
    QLabel* label9_ = nullptr;
};

} // namespace korvel::editor::qt
