/*
 * Wraps std::array so the program's 1-based indices can be used as they are: every access goes
 * through indice, which checks the range and throws std::out_of_range rather than reach outside
 * the array, then subtracts one.
 */
#pragma once
// Fixed tables indexed from 1, as the program's globals are.

#include <array>
#include <cstddef>
#include <stdexcept>

namespace korvel {

template <typename T, int N>
class Tabela1 {
public:
    static constexpr int tamanho = N;

    T& operator[](int i) { return dados_[indice(i)]; }
    const T& operator[](int i) const { return dados_[indice(i)]; }
    static constexpr bool contem(int i) { return i >= 1 && i <= N; }
    void preenche(const T& v) { dados_.fill(v); }
    // begin and end walk elements 1 to N in order.
    auto begin() { return dados_.begin(); }
    auto end() { return dados_.end(); }
    auto begin() const { return dados_.begin(); }
    auto end() const { return dados_.end(); }
    bool operator==(const Tabela1&) const = default;

private:
    static std::size_t indice(int i) {
        // Index 0 and index N+1 both throw; contem tells in advance whether an index is valid.
        if (!contem(i)) throw std::out_of_range("Tabela1: índice fora da faixa");
        return static_cast<std::size_t>(i - 1);
    }
    std::array<T, N> dados_{};
};

// [1..C, 1..L], indexed [column, row] like the grid tables.
template <typename T, int C, int L>
class Tabela2 {
public:
    static constexpr int colunas = C;
    static constexpr int linhas = L;

    T& operator()(int c, int r) { return dados_[indice(c, r)]; }
    const T& operator()(int c, int r) const { return dados_[indice(c, r)]; }
    static constexpr bool contem(int c, int r) { return c >= 1 && c <= C && r >= 1 && r <= L; }
    void preenche(const T& v) { dados_.fill(v); }
    bool operator==(const Tabela2&) const = default;

private:
    static std::size_t indice(int c, int r) {
        if (!contem(c, r)) throw std::out_of_range("Tabela2: índice fora da faixa");
        // Stored row by row: with C = 3, (2, 1) is element 1 and (1, 2) is element 3.
        return static_cast<std::size_t>(r - 1) * C + static_cast<std::size_t>(c - 1);
    }
    std::array<T, static_cast<std::size_t>(C) * L> dados_{};
};

} // namespace korvel
