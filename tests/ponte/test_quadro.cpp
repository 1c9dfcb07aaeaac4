/*
 * Tests the bridge's frame format: codifica and codifica_em turn a Mensagem into bytes, and a
 * Decodificador takes bytes in pieces of any size through alimenta and hands back whole messages
 * from proxima. As the helpers below build it, a frame is a four-byte big-endian body length, then
 * a body of type byte, item-length byte, item and text. Decoding stops for good at the first bad
 * frame, with the reason kept in erro. The last test covers the text and name helpers.
 */
#include "ponte/quadro.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace korvel::ponte;

namespace {

// Writes the announced length highest byte first, whether or not it matches the body, so tests can
// forge bad frames; for example 13 gives 00 00 00 0D.
std::string quadro_cru(std::uint32_t corpo_anunciado, std::string corpo) {
    std::string s;
    s.push_back(static_cast<char>(corpo_anunciado >> 24));
    s.push_back(static_cast<char>(corpo_anunciado >> 16));
    s.push_back(static_cast<char>(corpo_anunciado >> 8));
    s.push_back(static_cast<char>(corpo_anunciado));
    return s + corpo;
}

// The item length takes one byte, so it holds items of up to 255 bytes.
std::string corpo(Tipo t, const std::string& item, const std::string& texto = {}) {
    std::string s;
    s.push_back(static_cast<char>(t));
    s.push_back(static_cast<char>(item.size()));
    return s + item + texto;
}

// A well-formed frame: the announced length is the body's real size.
std::string cru(Tipo t, const std::string& item, const std::string& texto = {}) {
    const std::string c = corpo(t, item, texto);
    return quadro_cru(static_cast<std::uint32_t>(c.size()), c);
}

} // namespace

TEST(Quadro, EveryTypeRoundTrips) {
    // The cases include a text with a zero byte and a 255-byte item, the largest the length byte
    // holds.
    const std::string enviadde_cheio = std::string(200, '0') + "M0M-12M350";
    const std::vector<Mensagem> casos = {
        {Tipo::conecta, "", "Korvel1|Editor LADDER >>> KORVEL1"},
        {Tipo::conexao_aceita, "", ""},
        {Tipo::conexao_recusada, "", "tópico desconhecido"},
        {Tipo::advise, "enviadde", ""},
        {Tipo::advise_aceito, "enviadde", ""},
        {Tipo::advise_recusado, "X9", "item desconhecido"},
        {Tipo::unadvise, "enviadde", ""},
        {Tipo::dados, "enviadde", ""},
        {Tipo::dados, "enviadde", enviadde_cheio + "\r\n"},
        {Tipo::poke, "I100", "1"},
        {Tipo::poke, "M16", std::string("a\0b", 3)},
        {Tipo::poke_aceito, "I100", ""},
        {Tipo::poke_recusado, "Z1", "item desconhecido"},
        {Tipo::request, "R5", ""},
        {Tipo::resposta, "R5", "0\r\n"},
        {Tipo::request_recusado, "Z1", "item desconhecido"},
        {Tipo::fim, "", ""},
        {Tipo::poke, std::string(255, 'x'), "1"},
    };
    std::string fluxo;
    for (const auto& m : casos) {
        SCOPED_TRACE(nome_tipo(m.tipo));
        // Each encoding must match the hand-built frame; all of them are joined into one stream.
        const auto q = codifica(m);
        ASSERT_TRUE(q);
        EXPECT_EQ(*q, cru(m.tipo, m.item, m.texto));
        fluxo += *q;
    }
    // All frames in one stream, then fed one byte at a time: the same messages either way.
    for (const std::size_t passo : {fluxo.size(), std::size_t{1}, std::size_t{7}}) {
        Decodificador d;
        std::vector<Mensagem> lidas;
        for (std::size_t i = 0; i < fluxo.size(); i += passo) {
            d.alimenta(std::string_view(fluxo).substr(i, passo));
            while (auto m = d.proxima())
                lidas.push_back(*m);
        }
        EXPECT_EQ(d.erro(), ErroQuadro::nenhum);
        // No bytes may be left over after the last frame.
        EXPECT_EQ(d.pendentes(), 0u);
        EXPECT_EQ(lidas, casos) << "passo " << passo;
    }
}

TEST(Quadro, EncodingRefusesWhatBreaksTheFrameRules) {
    const std::vector<Mensagem> casos = {
        {Tipo::advise, "", ""},                   // item missing
        {Tipo::poke, std::string(256, 'x'), "1"}, // item past DDE's limit
        {Tipo::poke,
         std::string("I\0"
                     "1",
                     3),
         "1"},                                  // zero byte in the name
        {Tipo::conexao_aceita, "enviadde", ""}, // item where none belongs
        {Tipo::advise, "enviadde", "texto"},    // text where none belongs
        {Tipo::fim, "", "x"},
        {static_cast<Tipo>(0), "", ""},
        {static_cast<Tipo>(16), "", ""},
    };
    for (const auto& m : casos) {
        // A refused message must leave the output as it was: nothing partial is appended.
        std::string saida = "antes";
        EXPECT_FALSE(codifica_em(saida, m)) << nome_tipo(m.tipo) << " item=" << m.item.size();
        EXPECT_EQ(saida, "antes");
    }
    // With a 40-byte text the body comes to 1 + 1 + 8 + 40 = 50 bytes, exactly at the limit of 50,
    // and is accepted.
    EXPECT_FALSE(codifica(Mensagem{Tipo::dados, "enviadde", std::string(100, 'x')}, 50));
    EXPECT_TRUE(codifica(Mensagem{Tipo::dados, "enviadde", std::string(40, 'x')}, 50));
}

TEST(Quadro, BadFramesGiveTheirDecodingError) {
    struct Caso {
        const char* nome;
        std::string bytes;
        ErroQuadro erro;
    };
    // The header and type byte are judged as they arrive: an announced length over
    // tamanho_maximo_quadro, or type 255 with only one of its 100 body bytes, already fails. In
    // "item além do corpo" the item claims 5 bytes, but only 2 remain in a 4-byte body.
    const std::vector<Caso> casos = {
        {"comprimento acima do limite", quadro_cru(tamanho_maximo_quadro + 1, ""), ErroQuadro::grande_demais},
        {"comprimento máximo de 32 bits", quadro_cru(0xFFFFFFFFu, "\x08"), ErroQuadro::grande_demais},
        {"corpo vazio", quadro_cru(0, ""), ErroQuadro::malformado},
        {"corpo de um byte", quadro_cru(1, "\x0F"), ErroQuadro::malformado},
        {"tipo zero", quadro_cru(2, std::string("\0\0", 2)), ErroQuadro::tipo_desconhecido},
        {"tipo 16", quadro_cru(2, std::string("\x10\0", 2)), ErroQuadro::tipo_desconhecido},
        {"tipo 255 visto antes do corpo inteiro", quadro_cru(100, "\xFF"), ErroQuadro::tipo_desconhecido},
        {"item além do corpo",
         quadro_cru(4, std::string("\x09\x05"
                                   "I1",
                                   4)),
         ErroQuadro::malformado},
        {"advise sem item", cru(Tipo::advise, ""), ErroQuadro::malformado},
        {"fim com item", cru(Tipo::fim, "x"), ErroQuadro::malformado},
        {"advise com texto", cru(Tipo::advise, "enviadde", "x"), ErroQuadro::malformado},
        {"zero no nome", cru(Tipo::request, std::string("R\0", 2)), ErroQuadro::malformado},
        // A good frame first: it still comes out, then the error stops the stream.
        {"bom e depois ruim", cru(Tipo::fim, "") + quadro_cru(0, ""), ErroQuadro::malformado},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Decodificador d;
        d.alimenta(c.bytes);
        // Drains every message the bytes hold before the error is read.
        while (d.proxima()) {
        }
        EXPECT_EQ(d.erro(), c.erro);
        // Once failed it stays failed, whatever follows.
        d.alimenta(cru(Tipo::fim, ""));
        EXPECT_FALSE(d.proxima());
        EXPECT_EQ(d.erro(), c.erro);
    }
}

TEST(Quadro, DecoderKeepsTheLimitItWasGiven) {
    // With a limit of 10, a body of 1 + 1 + 2 + 5 = 9 passes, while 1 + 1 + 2 + 9 = 13 is too big.
    Decodificador d(10);
    d.alimenta(cru(Tipo::poke, "I1", "12345")); // body 9
    EXPECT_TRUE(d.proxima());
    d.alimenta(cru(Tipo::poke, "I1", "123456789")); // body 13
    EXPECT_FALSE(d.proxima());
    EXPECT_EQ(d.erro(), ErroQuadro::grande_demais);
}

TEST(Quadro, IncompleteFrameWaitsForMoreBytes) {
    const std::string q = cru(Tipo::dados, "enviadde", "10\r\n");
    // At every cut point, including an empty first piece, a prefix yields nothing and no error,
    // and the rest completes the message.
    for (std::size_t corte = 0; corte < q.size(); ++corte) {
        Decodificador d;
        d.alimenta(q.substr(0, corte));
        EXPECT_FALSE(d.proxima()) << corte;
        EXPECT_EQ(d.erro(), ErroQuadro::nenhum) << corte;
        d.alimenta(q.substr(corte));
        const auto m = d.proxima();
        ASSERT_TRUE(m) << corte;
        EXPECT_EQ(m->texto, "10\r\n");
    }
}

TEST(Quadro, TextsNamesAndFirstLines) {
    // texto_para_cliente appends CRLF, so empty text becomes CRLF alone; primeira_linha stops at
    // CR or LF; mesmo_nome compares whole names, folding only ASCII case; chave_nome lowercases.
    EXPECT_EQ(texto_para_cliente(""), "\r\n");
    EXPECT_EQ(texto_para_cliente("fim"), "fim\r\n");
    EXPECT_EQ(primeira_linha("350"), "350");
    EXPECT_EQ(primeira_linha("350\r\n"), "350");
    EXPECT_EQ(primeira_linha("1\n2"), "1");
    EXPECT_EQ(primeira_linha(""), "");
    EXPECT_TRUE(mesmo_nome("Editor LADDER >>> KORVEL1", "editor ladder >>> korvel1"));
    EXPECT_FALSE(mesmo_nome("I1", "I10"));
    EXPECT_FALSE(mesmo_nome("\xC9", "\xE9")); // only ASCII folds
    EXPECT_EQ(chave_nome("EnviaDDE"), "enviadde");
}
