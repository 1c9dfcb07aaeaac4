// Conversations between the link server and real clients over local sockets.

#include "ponte/qt/cliente.h"
#include "ponte/qt/servidor.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace korvel::ponte;

namespace {

// The conversation string is the service, a bar and the topic; the refusal tests below break each
// part in turn.
const std::string servico = "Korvel1";
const std::string topico = "Editor LADDER >>> KORVEL1";
const std::string conversa = servico + "|" + topico;

// One delivered value with its item name, as emitted by Cliente::dados.
struct Recebido {
    std::string item;
    std::string texto;
};

// Collects what a client receives.
struct Ouvinte {
    // Values in arrival order; fins holds each end-of-link message the client reports.
    std::vector<Recebido> dados;
    std::vector<std::string> fins;
    explicit Ouvinte(Cliente& c) {
        QObject::connect(&c, &Cliente::dados, [this](const std::string& i, const std::string& t) {
            dados.push_back({i, t});
        });
        QObject::connect(&c, &Cliente::encerrado, [this](const std::string& m) { fins.push_back(m); });
    }
    // Texts only, in order, for comparing a whole run against the expected list.
    std::vector<std::string> textos() const {
        std::vector<std::string> r;
        for (const auto& d : dados)
            r.push_back(d.texto);
        return r;
    }
};

// A client that only does what the test writes by hand: no Qt, never reads unless asked.
class Cru {
public:
    // Raw blocking stream connect with no Qt. strncpy copies at most size-1 bytes into a zeroed
    // sockaddr, so the path always ends in a zero byte. fd_ is kept even if connect fails and is
    // closed in the destructor.
    explicit Cru(const std::string& caminho) {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::strncpy(a.sun_path, caminho.c_str(), sizeof(a.sun_path) - 1);
        ok_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0;
    }
    ~Cru() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool ok() const { return ok_; }
    // True only when a single write call takes every byte.
    bool escreve(const std::string& bytes) {
        return ::write(fd_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    }
    bool envia(const Mensagem& m) { return escreve(*codifica(m)); }
    // Everything until the server closes; false if it does not close within the wait.
    bool le_ate_fechar(std::string& tudo, int espera_ms = 5000) {
        QElapsedTimer t;
        t.start();
        char b[65536];
        while (t.elapsed() < espera_ms) {
            QCoreApplication::processEvents();
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 10) <= 0) continue;
            const ssize_t n = ::read(fd_, b, sizeof b);
            if (n == 0) return true;
            if (n < 0) return errno == ECONNRESET;
            tudo.append(b, static_cast<std::size_t>(n));
        }
        return false;
    }

private:
    int fd_ = -1;
    bool ok_ = false;
};

// Leaves the process only `livres` descriptors, until destroyed: the gaps below the highest one
// open are filled and the limit set just above it.
class PoucosDescritores {
public:
    // Finds the highest open descriptor from /proc/self/fd; the "." and ".." entries give 0 under
    // atoi. Each open of /dev/null takes the lowest free number, so the loop fills the gaps below
    // maior. It stops at the first number at or above maior, which is also kept, or when open
    // fails. The soft limit is then set to maior + 1 + livres.
    explicit PoucosDescritores(int livres) {
        ::getrlimit(RLIMIT_NOFILE, &antes_);
        int maior = 0;
        if (DIR* d = ::opendir("/proc/self/fd")) {
            while (const dirent* e = ::readdir(d))
                maior = std::max(maior, std::atoi(e->d_name));
            ::closedir(d);
        }
        for (;;) {
            const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
            if (fd < 0) break;
            lacunas_.push_back(fd);
            if (fd >= maior) break;
        }
        rlimit r = antes_;
        r.rlim_cur = static_cast<rlim_t>(maior + 1 + livres);
        ::setrlimit(RLIMIT_NOFILE, &r);
    }
    // Raises the limit back first, then frees the gap fillers.
    ~PoucosDescritores() {
        ::setrlimit(RLIMIT_NOFILE, &antes_);
        for (int fd : lacunas_)
            ::close(fd);
    }

private:
    rlimit antes_{};
    std::vector<int> lacunas_;
};

// Feeds all the bytes at once and drains every complete message; a trailing partial frame is not
// returned.
std::vector<Mensagem> decodifica(const std::string& bytes) {
    Decodificador d;
    d.alimenta(bytes);
    std::vector<Mensagem> r;
    while (auto m = d.proxima())
        r.push_back(*m);
    return r;
}

} // namespace

class TestConversa : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    std::string pasta_;

    // The folder is forced to this test's pasta_. enviadde starts with no text and I1, I2, I3, I7
    // and M16 start at "0". A start error is logged and null is returned, so each test checks the
    // pointer.
    std::unique_ptr<Servidor> servidor(OpcoesServidor o = {}) {
        o.pasta = pasta_;
        auto s = std::make_unique<Servidor>(servico, topico, o);
        s->cria_item("enviadde");
        for (const char* n : {"I1", "I2", "I3", "I7", "M16"})
            s->cria_item(n, "0");
        const auto e = s->inicia();
        if (e) qWarning("inicia: %s", e->mensagem.c_str());
        return e ? nullptr : std::move(s);
    }

private slots:
    // Runs before each test. The server is pointed at a "p" path inside the fresh temporary folder
    // rather than the folder itself.
    void init() {
        // Each test its own folder, so ctest may run the programs side by side.
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        pasta_ = dir_->path().toStdString() + "/p";
    }

    // Each row is a bad conversation string and a fragment the refusal reason must contain.
    void wrongConversationIsRefused_data() {
        QTest::addColumn<QString>("conversa");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("tópico errado") << QString::fromStdString(servico + "|Editor LADDER") << "tópico";
        QTest::newRow("serviço errado") << QString::fromStdString("Outro|" + topico) << "não encontrado";
        QTest::newRow("sem barra") << QString::fromStdString(servico) << "|";
    }
    void wrongConversationIsRefused() {
        QFETCH(QString, conversa);
        QFETCH(QString, motivo);
        auto s = servidor();
        QVERIFY(s);
        Cliente c(pasta_);
        // conecta itself returns false; the client stays unconnected and refuses further pokes.
        QVERIFY(!c.conecta(conversa.toStdString()));
        QVERIFY2(QString::fromStdString(c.erro()).contains(motivo), c.erro().c_str());
        QVERIFY(!c.conectado());
        QVERIFY(!c.poke("I1", "1"));
        // The server drops the refused socket asynchronously, hence the retrying compare.
        QTRY_COMPARE(s->clientes(), std::size_t{0});
    }

    void namesIgnoreCaseAsInDde() {
        auto s = servidor();
        QVERIFY(s);
        Cliente c(pasta_);
        QVERIFY(c.conecta("korvel1|editor ladder >>> korvel1"));
        QVERIFY(c.poke("i7", "1"));
        QCOMPARE(*s->texto("I7"), std::string("1"));
    }

    // Every delivered text ends in CR LF, so an item with no text arrives as just "\r\n". The
    // advise delivers the current value right away.
    void adviseBeforeAnyTextGetsAnEmptyLine() {
        auto s = servidor();
        QVERIFY(s);
        Cliente c(pasta_);
        Ouvinte o(c);
        QVERIFY(c.conecta(conversa));
        QVERIFY(c.advise("enviadde"));
        QTRY_COMPARE(o.dados.size(), std::size_t{1});
        QCOMPARE(o.dados[0].item, std::string("enviadde"));
        QCOMPARE(o.dados[0].texto, std::string("\r\n"));

        // An unknown item is refused with "desconhecido" in the error.
        QVERIFY(!c.advise("Q999"));
        QVERIFY(QString::fromStdString(c.erro()).contains("desconhecido"));
        // The refusal leaves the conversation open.
        QVERIFY(s->define_texto("enviadde", "fim"));
        QTRY_COMPARE(o.dados.size(), std::size_t{2});
        QCOMPARE(o.dados[1].texto, std::string("fim\r\n"));
        QVERIFY(o.fins.empty());
    }

    void textsArriveInOrderWithoutMerging() {
        auto s = servidor();
        QVERIFY(s);
        Cliente a(pasta_), b(pasta_);
        Ouvinte oa(a), ob(b);
        QVERIFY(a.conecta(conversa) && a.advise("enviadde"));
        // The upper-case item name reaches the same item as "enviadde".
        QVERIFY(b.conecta(conversa) && b.advise("ENVIADDE"));
        // Each client first receives its initial empty line.
        QTRY_COMPARE(oa.dados.size() + ob.dados.size(), std::size_t{2});

        // As the scan publishes: a growing text, set many times within one tick, several ticks.
        std::vector<std::string> esperado{"\r\n"};
        for (int tique = 0; tique < 5; ++tique) {
            std::string texto;
            for (int n = 1; n <= 200; ++n) {
                texto += (n + tique) % 3 ? "0" : "1";
                if (n % 2 == 0) {
                    QVERIFY(s->define_texto("enviadde", texto));
                    esperado.push_back(texto + "\r\n");
                }
            }
            for (int k = 1; k <= 100; ++k) {
                texto += 'M';
                texto += std::to_string(k * tique - 50);
                QVERIFY(s->define_texto("enviadde", texto));
                esperado.push_back(texto + "\r\n");
            }
        }
        // Both clients must get all 1001 values in the same order.
        QTRY_COMPARE(oa.dados.size(), esperado.size());
        QTRY_COMPARE(ob.dados.size(), esperado.size());
        QVERIFY(oa.textos() == esperado);
        QVERIFY(ob.textos() == esperado);
        QCOMPARE(ob.dados.back().item, std::string("enviadde"));
    }

    void pokeStoresThenCallsTheHandler() {
        auto s = servidor();
        QVERIFY(s);
        std::vector<std::string> chamadas;
        // The handler reads the stored text when it is called, which shows the value is stored
        // before the handler runs.
        QVERIFY(s->define_tratador("M16", [&](const std::string& item, const std::string& texto) {
            chamadas.push_back(item + "=" + texto + " guardado=" + *s->texto(item));
        }));
        Cliente c(pasta_), vigia(pasta_);
        Ouvinte ov(vigia);
        QVERIFY(c.conecta(conversa));
        QVERIFY(vigia.conecta(conversa) && vigia.advise("M16"));

        // The lower-case name is stored under M16.
        QVERIFY(c.poke("m16", "350"));
        // Acknowledged only after the handler ran.
        QCOMPARE(chamadas, std::vector<std::string>{"M16=350 guardado=350"});
        QCOMPARE(*s->texto("M16"), std::string("350"));
        QCOMPARE(*c.request("M16"), std::string("350\r\n"));
        // A hot link on a poked item sees the new text too.
        QTRY_COMPARE(ov.dados.size(), std::size_t{2});
        QCOMPARE(ov.dados[1].texto, std::string("350\r\n"));

        // An unknown item is not created, gets no request answer and never reaches a handler; the
        // conversation stays open.
        QVERIFY(!c.poke("Z1", "1"));
        QVERIFY(QString::fromStdString(c.erro()).contains("desconhecido"));
        QVERIFY(!s->existe("Z1"));
        QVERIFY(!c.request("Z1"));
        QCOMPARE(chamadas.size(), std::size_t{1});
        QVERIFY(c.conectado());
    }

    void requestGivesTheCurrentText() {
        auto s = servidor();
        QVERIFY(s);
        Cliente c(pasta_);
        QVERIFY(c.conecta(conversa));
        QCOMPARE(*c.request("enviadde"), std::string("\r\n"));
        QCOMPARE(*c.request("I1"), std::string("0\r\n"));
        QVERIFY(s->define_texto("enviadde", "10"));
        QCOMPARE(*c.request("enviadde"), std::string("10\r\n"));
    }

    // Connect, poke, request and end are all queued in the socket before the handler starts its 50
    // ms nested loop. The replies must still come out in request order, and the handler runs just
    // once.
    void aHandlerThatRunsAnEventLoopKeepsTheOrder() {
        // A poke handler that runs an event loop (as a message box does) while more requests wait.
        auto s = servidor();
        QVERIFY(s);
        int dentro = 0;
        s->define_tratador("I1", [&](const std::string&, const std::string&) {
            ++dentro;
            QEventLoop laco;
            QTimer::singleShot(50, &laco, &QEventLoop::quit);
            laco.exec();
        });
        Cru cru(s->caminho());
        QVERIFY(cru.ok());
        cru.envia({Tipo::conecta, "", conversa});
        cru.envia({Tipo::poke, "I1", "1"});
        cru.envia({Tipo::request, "I1", ""});
        cru.envia({Tipo::fim, "", ""});
        std::string tudo;
        QVERIFY(cru.le_ate_fechar(tudo));
        const auto m = decodifica(tudo);
        // Three replies: the end message gets none, and the server then closes.
        QCOMPARE(m.size(), std::size_t{3});
        QCOMPARE(m[0].tipo, Tipo::conexao_aceita);
        QCOMPARE(m[1].tipo, Tipo::poke_aceito);
        QCOMPARE(m[2].tipo, Tipo::resposta);
        QCOMPARE(m[2].texto, std::string("1\r\n"));
        QCOMPARE(dentro, 1);
    }

    // Destroying the server ends the link; the client gets exactly one end notice and the socket
    // file is removed.
    void clientIsToldWhenTheServerGoes() {
        auto s = servidor();
        QVERIFY(s);
        Cliente c(pasta_);
        Ouvinte o(c);
        QVERIFY(c.conecta(conversa) && c.advise("enviadde"));
        QVERIFY(s->define_texto("enviadde", "10"));
        const QString arquivo = QString::fromStdString(s->caminho());
        QVERIFY(QFile::exists(arquivo));
        s.reset();
        QTRY_COMPARE(o.fins.size(), std::size_t{1});
        // What came before the end is delivered before it.
        QCOMPARE(o.dados.size(), std::size_t{2});
        QVERIFY(!c.conectado());
        QVERIFY(!c.poke("I1", "1"));
        QVERIFY(!QFile::exists(arquivo));
    }

    // Rows: the fake server aborts with nothing sent, sends a hand-made bad frame, or sends a poke
    // acknowledgement nobody asked for; each has the reason fragment it must give.
    void aFailingServerEndsTheLink_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("cai sem fim") << QByteArray() << "caiu";
        QTest::newRow("quadro malformado") << QByteArray("\x00\x00\x00\x01\x08", 5) << "malformado";
        QTest::newRow("resposta sem pedido")
            << QByteArray::fromStdString(*codifica({Tipo::poke_aceito, "I1", ""})) << "inesperada";
    }
    void aFailingServerEndsTheLink() {
        // A server that dies without a word or talks nonsense: the client learns the link is gone.
        QFETCH(QByteArray, bytes);
        QFETCH(QString, motivo);
        // prepara_pasta reports success by returning nothing, and leaves the folder ready for a
        // plain QLocalServer at the service's socket path.
        QVERIFY(!prepara_pasta(pasta_, true));
        QLocalServer bruto;
        QVERIFY(bruto.listen(QString::fromStdString(caminho_socket(pasta_, servico).caminho)));
        QLocalSocket* lado = nullptr;
        // The fake server accepts the connection and answers only with conexao_aceita, so conecta
        // succeeds.
        connect(&bruto, &QLocalServer::newConnection, this, [&] {
            lado = bruto.nextPendingConnection();
            const auto q = *codifica({Tipo::conexao_aceita, "", ""});
            lado->write(q.data(), static_cast<qint64>(q.size()));
        });
        Cliente c(pasta_);
        Ouvinte o(c);
        QVERIFY(c.conecta(conversa));
        // lado being set shows the newConnection handler ran before conecta returned.
        QVERIFY(lado);
        if (bytes.isEmpty())
            lado->abort();
        else
            lado->write(bytes);
        QTRY_COMPARE(o.fins.size(), std::size_t{1});
        QVERIFY2(QString::fromStdString(o.fins[0]).contains(motivo), o.fins[0].c_str());
        QVERIFY(!c.conectado());
        QVERIFY(!c.poke("I1", "1"));
        // Later failed calls do not report the end a second time.
        QCOMPARE(o.fins.size(), std::size_t{1});
    }

    // A clean end and a dropped socket must each be counted: cliente_saiu fires twice.
    void serverForgetsAClientThatGoes() {
        auto s = servidor();
        QVERIFY(s);
        QStringList saidas;
        connect(s.get(), &Servidor::cliente_saiu, this, [&](const QString& m) { saidas << m; });
        {
            Cliente c(pasta_);
            QVERIFY(c.conecta(conversa) && c.advise("enviadde"));
            QCOMPARE(s->clientes(), std::size_t{1});
            c.encerra();
            QTRY_COMPARE(s->clientes(), std::size_t{0});
        }
        {
            // Gone without the clean end.
            Cru cru(s->caminho());
            cru.envia({Tipo::conecta, "", conversa});
            cru.envia({Tipo::advise, "enviadde", ""});
            QTRY_COMPARE(s->clientes(), std::size_t{1});
        }
        QTRY_COMPARE(s->clientes(), std::size_t{0});
        QCOMPARE(saidas.size(), 2);
        // Setting the text with no clients left still works.
        QVERIFY(s->define_texto("enviadde", "10"));
    }

    // A 64 KiB queue limit per client. Each value is about 1000 bytes, 20 per tick, and the loop
    // stops once a client is dropped or after 400 ticks.
    void aClientThatDoesNotReadIsDropped() {
        OpcoesServidor o;
        o.fila_maxima = 64 * 1024;
        auto s = servidor(o);
        QVERIFY(s);
        QStringList saidas;
        connect(s.get(), &Servidor::cliente_saiu, this, [&](const QString& m) { saidas << m; });

        Cliente bom(pasta_);
        Ouvinte ob(bom);
        QVERIFY(bom.conecta(conversa) && bom.advise("enviadde"));
        Cru lento(s->caminho());
        lento.envia({Tipo::conecta, "", conversa});
        lento.envia({Tipo::advise, "enviadde", ""});
        QTRY_COMPARE(s->clientes(), std::size_t{2});

        std::vector<std::string> enviados;
        for (int tique = 0; tique < 400 && saidas.isEmpty(); ++tique) {
            for (int k = 0; k < 20; ++k) {
                std::string t = std::to_string(enviados.size()) + ":" + std::string(1000, 'x');
                QVERIFY(s->define_texto("enviadde", t));
                enviados.push_back(t);
            }
            // The good client is drained every tick, so only the non-reading client's queue grows.
            QTRY_COMPARE(ob.dados.size(), enviados.size() + 1);
        }
        QCOMPARE(saidas.size(), 1);
        // The drop reason mentions the queue ("fila").
        QVERIFY(saidas[0].contains("fila"));
        QCOMPARE(s->clientes(), std::size_t{1});

        // The good client kept everything, in order.
        QVERIFY(s->define_texto("enviadde", "depois"));
        enviados.push_back("depois");
        QTRY_COMPARE(ob.dados.size(), enviados.size() + 1);
        for (std::size_t i = 0; i < enviados.size(); ++i)
            QCOMPARE(ob.dados[i + 1].texto, enviados[i] + "\r\n");
        QVERIFY(ob.fins.empty());

        // The slow one sees an unbroken run of values and then the end of the link: never a gap.
        std::string tudo;
        QVERIFY(lento.le_ate_fechar(tudo));
        const auto m = decodifica(tudo);
        QVERIFY(m.size() >= 3);
        QCOMPARE(m[0].tipo, Tipo::conexao_aceita);
        QCOMPARE(m[1].tipo, Tipo::advise_aceito);
        QCOMPARE(m[2].texto, std::string("\r\n"));
        // The slow client got fewer values than were sent, and each one matches the value sent at
        // the same position.
        QVERIFY(m.size() - 3 < enviados.size());
        for (std::size_t i = 3; i < m.size(); ++i)
            QCOMPARE(m[i].texto, enviados[i - 3] + "\r\n");
    }

    // With a cap of 2, a third connection is refused with "conexões demais" until one leaves.
    void connectionsPastTheCapAreRefusedUntilOneLeaves() {
        OpcoesServidor o;
        o.conexoes_maximas = 2;
        auto s = servidor(o);
        QVERIFY(s);
        Cliente a(pasta_), b(pasta_), c(pasta_);
        QVERIFY(a.conecta(conversa));
        QVERIFY(b.conecta(conversa));
        QVERIFY(!c.conecta(conversa));
        QVERIFY2(QString::fromStdString(c.erro()).contains("conexões demais"), c.erro().c_str());
        QCOMPARE(s->conexoes(), std::size_t{2});

        a.encerra();
        QTRY_COMPARE(s->conexoes(), std::size_t{1});
        QVERIFY(c.conecta(conversa));
        QVERIFY(b.poke("I1", "1"));
    }

    // The server runs in this process, so every raw client's socket and every accepted socket
    // share the lowered descriptor limit. Opening stops at 64 clients or at the first failed
    // connect.
    void listenerSurvivesRunningOutOfDescriptors() {
        auto s = servidor();
        QVERIFY(s);
        Cliente bom(pasta_);
        Ouvinte ob(bom);
        QVERIFY(bom.conecta(conversa) && bom.advise("enviadde"));
        {
            std::vector<std::unique_ptr<Cru>> crus;
            // Declared after crus, so it is destroyed first: the limit comes back before the raw
            // clients close.
            PoucosDescritores limite(6);
            // Peers take every free descriptor; the server then has none left to accept them with.
            while (crus.size() < 64) {
                crus.push_back(std::make_unique<Cru>(s->caminho()));
                if (!crus.back()->ok()) break;
            }
            QVERIFY(crus.size() > 1 && !crus.back()->ok());
            std::string tudo;
            // The first raw client was accepted just enough to get a conexao_recusada naming the
            // descriptors, and was then closed.
            QVERIFY(crus.front()->le_ate_fechar(tudo));
            const auto m = decodifica(tudo);
            QCOMPARE(m.size(), std::size_t{1});
            QCOMPARE(m[0].tipo, Tipo::conexao_recusada);
            QVERIFY2(QString::fromStdString(m[0].texto).contains("descritores"), m[0].texto.c_str());
        }
        // Descriptors back: the service is still there and the old client never noticed.
        QVERIFY(s->ativo());
        Cliente novo(pasta_);
        QVERIFY2(novo.conecta(conversa), novo.erro().c_str());
        QVERIFY(novo.poke("I1", "1"));
        QVERIFY(s->define_texto("enviadde", "ainda"));
        QTRY_COMPARE(ob.dados.size(), std::size_t{2});
        QVERIFY(ob.fins.empty());
    }

    // With a 100 ms wait for the connect message, a client that sends nothing is closed with no
    // reply, and normal connections still work afterwards.
    void aSilentConnectionIsClosed() {
        // Connects and never names the conversation: closed after a while, not kept forever.
        OpcoesServidor o;
        o.espera_conecta_ms = 100;
        auto s = servidor(o);
        QVERIFY(s);
        Cru mudo(s->caminho());
        QVERIFY(mudo.ok());
        std::string tudo;
        QVERIFY(mudo.le_ate_fechar(tudo));
        QVERIFY(tudo.empty());
        Cliente c(pasta_);
        QVERIFY(c.conecta(conversa));
    }

    // The first three rows are raw bytes the decoder must refuse. The others are well-formed
    // messages that are wrong in context. conectaAntes says whether the bad client connects first.
    void aBadFrameDropsOnlyThatConnection_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("conectaAntes");
        const auto q = [](const Mensagem& m) { return QByteArray::fromStdString(*codifica(m)); };
        QTest::newRow("maior que o limite") << QByteArray("\x7F\xFF\xFF\xFF\x09", 5) << true;
        QTest::newRow("tipo desconhecido") << QByteArray("\x00\x00\x00\x02\x63\x00", 6) << true;
        QTest::newRow("item além do corpo") << QByteArray("\x00\x00\x00\x03\x09\x09I", 7) << true;
        QTest::newRow("pedido antes de conectar") << q({Tipo::advise, "enviadde", ""}) << false;
        QTest::newRow("tipo do servidor") << q({Tipo::dados, "enviadde", "1"}) << true;
        QTest::newRow("conecta duas vezes") << q({Tipo::conecta, "", conversa}) << true;
    }
    // Only the bad client is closed; the good one still receives values and can poke.
    void aBadFrameDropsOnlyThatConnection() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, conectaAntes);
        auto s = servidor();
        QVERIFY(s);
        Cliente bom(pasta_);
        Ouvinte ob(bom);
        QVERIFY(bom.conecta(conversa) && bom.advise("enviadde"));

        Cru ruim(s->caminho());
        if (conectaAntes) ruim.envia({Tipo::conecta, "", conversa});
        QVERIFY(ruim.escreve(bytes.toStdString()));
        std::string tudo;
        QVERIFY(ruim.le_ate_fechar(tudo));
        QTRY_COMPARE(s->clientes(), std::size_t{1});

        QVERIFY(s->define_texto("enviadde", "ainda"));
        QTRY_COMPARE(ob.dados.size(), std::size_t{2});
        QCOMPARE(ob.dados[1].texto, std::string("ainda\r\n"));
        QVERIFY(bom.poke("I1", "1"));
    }

    // A second server on the same service fails with ja_em_execucao. Once the first is gone, the
    // same object starts with no error.
    void aSecondServerOnTheSameServiceIsRefused() {
        auto primeiro = servidor();
        QVERIFY(primeiro);
        Servidor segundo(servico, topico, OpcoesServidor{pasta_});
        const auto e = segundo.inicia();
        QVERIFY(e);
        QCOMPARE(e->tipo, ErroPonte::Tipo::ja_em_execucao);
        QVERIFY2(QString::fromStdString(e->mensagem).contains("já está em execução"), e->mensagem.c_str());
        QVERIFY(!segundo.ativo());

        // The first is untouched.
        Cliente c(pasta_);
        QVERIFY(c.conecta(conversa));
        c.encerra();
        // Once it has gone the service is free again.
        primeiro.reset();
        QVERIFY(!segundo.inicia());
        QVERIFY(segundo.ativo());
    }

    // Binding and then closing leaves a socket file with no listener behind it; the new server
    // must still start and accept connections.
    void anAbandonedSocketIsReplaced() {
        QVERIFY(!prepara_pasta(pasta_, true));
        const std::string caminho = caminho_socket(pasta_, servico).caminho;
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::strcpy(a.sun_path, caminho.c_str());
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)), 0);
        ::close(fd);
        QVERIFY(QFile::exists(QString::fromStdString(caminho)));

        auto s = servidor();
        QVERIFY(s);
        Cliente c(pasta_);
        QVERIFY(c.conecta(conversa));
    }

    // An unusable folder gives pasta_invalida. A 120-character folder name makes inicia return an
    // error. A client looking in a folder with no server gets "não encontrado".
    void anInvalidFolderIsReported() {
        Servidor s(servico, topico, OpcoesServidor{"/proc/nao-pode"});
        const auto e = s.inicia();
        QVERIFY(e);
        QCOMPARE(e->tipo, ErroPonte::Tipo::pasta_invalida);
        Servidor longo(servico, topico, OpcoesServidor{pasta_ + "/" + std::string(120, 'x')});
        QVERIFY(longo.inicia());
        Cliente c(pasta_ + "/nenhuma");
        QVERIFY(!c.conecta(conversa));
        QVERIFY(QString::fromStdString(c.erro()).contains("não encontrado"));
    }

    void aPathAtTheLimitStillListens() {
        // A folder that puts the socket path right at the limit still listens; one byte more is refused.
        const std::string base = dir_->path().toStdString() + "/";
        // n is chosen so the socket path plus folga_caminho equals the maximum exactly. The 1 is
        // the byte between the folder and the service name, and the QCOMPARE below checks that
        // sum.
        const std::size_t n = comprimento_maximo_caminho - folga_caminho - base.size() - 1 - servico.size();
        const std::string pasta = base + std::string(n, 'p');
        QCOMPARE(caminho_socket(pasta, servico).caminho.size() + folga_caminho, comprimento_maximo_caminho);
        Servidor s(servico, topico, OpcoesServidor{pasta});
        s.cria_item("enviadde");
        const auto e = s.inicia();
        QVERIFY2(!e, e ? e->mensagem.c_str() : "");
        Cliente c(pasta);
        QVERIFY(c.conecta(conversa) && c.advise("enviadde"));

        // One more byte in the folder makes the path too long: nome_invalido.
        Servidor longo(servico, topico, OpcoesServidor{pasta + "p"});
        const auto e2 = longo.inicia();
        QVERIFY(e2);
        QCOMPARE(e2->tipo, ErroPonte::Tipo::nome_invalido);
    }

    // Names differing only in case count as duplicates. Empty and 256-character names are refused,
    // as is setting an item that does not exist. A text over quadro_maximo is refused and the old
    // text is kept.
    void itemsRefuseBadNamesAndTexts() {
        Servidor s(servico, topico, OpcoesServidor{pasta_});
        QVERIFY(s.cria_item("enviadde"));
        QVERIFY(!s.cria_item("ENVIADDE"));
        QVERIFY(!s.cria_item(""));
        QVERIFY(!s.cria_item(std::string(256, 'x')));
        QVERIFY(!s.define_texto("Z1", "1"));
        OpcoesServidor pequeno{pasta_};
        pequeno.quadro_maximo = 100;
        Servidor p(servico, topico, pequeno);
        QVERIFY(p.cria_item("enviadde", "antes"));
        QVERIFY(!p.define_texto("enviadde", std::string(200, '1')));
        QCOMPARE(*p.texto("enviadde"), std::string("antes"));
    }

    // PONTE_CLIENTE_TESTE is a separate program. It advises, pokes I3=1, requests I3 and waits for
    // the text "fim" or 10 s. It prints one line per event, with CR LF shown escaped.
    void theTestClientAsAnotherProcess() {
        auto s = servidor();
        QVERIFY(s);
        std::vector<std::string> pokes;
        s->define_tratador("I3",
                           [&](const std::string& i, const std::string& t) { pokes.push_back(i + "=" + t); });
        QProcess p;
        p.start(PONTE_CLIENTE_TESTE,
                {"--pasta", QString::fromStdString(pasta_), "--advise", "enviadde", "--poke", "I3=1",
                 "--request", "I3", "--ate", "fim", "--tempo", "10000"});
        QVERIFY(p.waitForStarted());
        // Up to 10 s, since the process must start and connect first.
        QTRY_COMPARE_WITH_TIMEOUT(pokes.size(), std::size_t{1}, 10000);
        QCOMPARE(pokes[0], std::string("I3=1"));
        QVERIFY(s->define_texto("enviadde", "10"));
        QVERIFY(s->define_texto("enviadde", "fim"));
        QTRY_VERIFY_WITH_TIMEOUT(p.state() == QProcess::NotRunning, 10000);
        QCOMPARE(p.exitCode(), 0);
        const QString saida = QString::fromUtf8(p.readAllStandardOutput());
        for (const char* linha :
             {"conectado\n", "advise enviadde\n", "dados enviadde \\r\\n\n", "poke I3 ok\n",
              "resposta I3 1\\r\\n\n", "dados enviadde 10\\r\\n\n", "dados enviadde fim\\r\\n\n"})
            QVERIFY2(saida.contains(linha), qPrintable(saida));
        QTRY_COMPARE(s->clientes(), std::size_t{0});

        // No server: a link failure, exit 1.
        s.reset();
        // With no server, the program reports a link failure and exits with 1.
        QProcess q;
        q.start(PONTE_CLIENTE_TESTE, {"--pasta", QString::fromStdString(pasta_), "--advise", "enviadde"});
        QVERIFY(q.waitForFinished(10000));
        QCOMPARE(q.exitCode(), 1);
        QVERIFY(QString::fromUtf8(q.readAllStandardOutput()).startsWith("erro "));
    }
};

// QTEST_GUILESS_MAIN provides a QCoreApplication, which is enough for the local sockets and
// processes here.
QTEST_GUILESS_MAIN(TestConversa)
#include "test_conversa.moc"
