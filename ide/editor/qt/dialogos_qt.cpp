#include "ide/editor/qt/dialogos_qt.h"

#include <QFileDialog>
#include <QMessageBox>

namespace korvel::editor::qt {
namespace {

QMessageBox::Icon icone_qt(Icone i) {
    switch (i) {
    case Icone::pergunta:
        return QMessageBox::Question;
    case Icone::erro:
        return QMessageBox::Critical;
    case Icone::informacao:
        return QMessageBox::Information;
    case Icone::nenhum:
        break;
    }
    return QMessageBox::NoIcon;
}

QString titulo_ou_aplicacao(const std::string& titulo) {
    return QString::fromStdString(titulo.empty() ? std::string(titulo_aplicacao) : titulo);
}

// The program's texts mark line breaks with a lone CR.
QString texto_caixa(const std::string& texto) {
    QString t = QString::fromStdString(texto);
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QChar(u'\r'), QChar(u'\n'));
    return t;
}

// "LD" becomes "LD (*.LD)"; a filter already written in Qt's form is kept.
QString filtro_qt(const std::string& filtro, const std::string& sufixo) {
    const QString f = QString::fromStdString(filtro);
    if (f.contains(u'(')) return f;
    const QString s = QString::fromStdString(sufixo.empty() ? filtro : sufixo);
    return f + QStringLiteral(" (*.") + s + QStringLiteral(")");
}

} // namespace

void DialogosQt::mostra(const Mensagem& m, Icone icone) {
    const std::string& titulo = m.caixa == TipoCaixa::aviso ? std::string() : m.titulo;
    if (m.caixa == TipoCaixa::pergunta) {
        (void)pergunta(m.texto, m.titulo, icone);
        return;
    }
    QMessageBox caixa(icone_qt(icone), titulo_ou_aplicacao(titulo), texto_caixa(m.texto), QMessageBox::Ok,
                      pai_);
    caixa.setWindowModality(Qt::ApplicationModal);
    caixa.exec();
}

bool DialogosQt::pergunta(const std::string& texto, const std::string& titulo, Icone icone) {
    QMessageBox caixa(icone_qt(icone), titulo_ou_aplicacao(titulo), texto_caixa(texto),
                      QMessageBox::Yes | QMessageBox::No, pai_);
    caixa.setWindowModality(Qt::ApplicationModal);
    caixa.setDefaultButton(QMessageBox::Yes);
    return caixa.exec() == QMessageBox::Yes;
}

std::optional<std::string> DialogosQt::arquivo_abrir(const std::string& pasta, const std::string& filtro,
                                                     const std::string& sufixo) {
    QFileDialog d(pai_, QString(), QString::fromStdString(pasta), filtro_qt(filtro, sufixo));
    d.setAcceptMode(QFileDialog::AcceptOpen);
    d.setFileMode(QFileDialog::ExistingFile);
    d.setDefaultSuffix(QString::fromStdString(sufixo));
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return std::nullopt;
    return d.selectedFiles().constFirst().toStdString();
}

std::optional<std::string> DialogosQt::arquivo_salvar(const std::string& pasta, const std::string& filtro,
                                                      const std::string& sufixo) {
    QFileDialog d(pai_, QString(), QString::fromStdString(pasta), filtro_qt(filtro, sufixo));
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.setFileMode(QFileDialog::AnyFile);
    // The editor overwrites without asking: the save is a plain "Salvar Como..." every time.
    d.setOption(QFileDialog::DontConfirmOverwrite);
    d.setDefaultSuffix(QString::fromStdString(sufixo));
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return std::nullopt;
    return d.selectedFiles().constFirst().toStdString();
}

} // namespace korvel::editor::qt
