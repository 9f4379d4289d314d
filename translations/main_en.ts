<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ru_RU">
<context>
    <name>TCommandProgress</name>
    <message>
        <source>Выполняется…</source>
        <translation>Working…</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>НЕ МОГУ ПРЕОБРАЗОВАТЬ В ЦИФРУ</source>
        <translation>Cannot convert to an integer</translation>
    </message>
    <message>
        <source>  Ортогональные многочлены</source>
        <translation>Orthogonal polynomials</translation>
    </message>
    <message>
        <source>Мкс. индекс по  X</source>
        <translation>Intervals R</translation>
    </message>
    <message>
        <source>Выбор семейства полиномов</source>
        <translation>Polynomial family</translation>
    </message>
    <message>
        <source>Макс. индекс</source>
        <translation>Max. index</translation>
    </message>
    <message>
        <source>Полиномы ЧЕБЫШЕВА</source>
        <translation>Chebyshev polynomials</translation>
    </message>
    <message>
        <source>Полиномы ЛЕЖАНДРА</source>
        <translation>Legendre polynomials</translation>
    </message>
    <message>
        <source>Выполнить</source>
        <translation>Run</translation>
    </message>
    <message>
        <source>Инд. M</source>
        <translation>Index M</translation>
    </message>
    <message>
        <source>Инд. N</source>
        <translation>Index N</translation>
    </message>
    <message>
        <source>Проверка ортогональности</source>
        <translation>Orthogonality check</translation>
    </message>
    <message>
        <source>Вычисленное значение</source>
        <translation>Computed value</translation>
    </message>
    <message>
        <source>Точное значение</source>
        <translation>Exact value</translation>
    </message>
    <message>
        <source>Абсолютная ошибка</source>
        <translation>Difference (computed − exact)</translation>
    </message>
    <message>
        <source>Квадратуры</source>
        <translation>Quadrature</translation>
    </message>
    <message>
        <source>Выполнено квадратурами</source>
        <translation>Rule applied</translation>
    </message>
    <message>
        <source> SIN -  ряда Фурье</source>
        <translation>Fourier sine series</translation>
    </message>
    <message>
        <source> COS -  ряда Фурье</source>
        <translation>Fourier cosine series</translation>
    </message>
    <message>
        <source> Полиномов Лежандра</source>
        <translation>Legendre polynomials</translation>
    </message>
    <message>
        <source> Полиномов Чебышева</source>
        <translation>Chebyshev polynomials</translation>
    </message>
    <message>
        <source> Ряда Родемахера</source>
        <translation>Square waves sign(cos nπx)</translation>
    </message>
    <message>
        <source>Симпсон</source>
        <translation>Simpson</translation>
    </message>
    <message>
        <source>Трапеции</source>
        <translation>Trapezoid</translation>
    </message>
    <message>
        <source>SMSS-Симпсон</source>
        <translation>SMSS-Simps.</translation>
    </message>
    <message>
        <source>LMМR-Симпсон</source>
        <translation>LMMR-Simps.</translation>
    </message>
    <message>
        <source>Необходимо: Мкс. индекс по  X &gt;= 32</source>
        <translation>Required: Intervals R ≥ 32</translation>
    </message>
    <message>
        <source>Трапеций</source>
        <translation>Trapezoid</translation>
    </message>
    <message>
        <source>Сипсона</source>
        <translation>Simpson</translation>
    </message>
    <message>
        <source>SMSS-Сипсона</source>
        <translation>SMSS-Simpson</translation>
    </message>
    <message>
        <source>LMMR-Сипсона</source>
        <translation>LMMR-Simpson</translation>
    </message>
    <message>
        <source>Полином Лежандра с индексом : %1</source>
        <translation>Legendre polynomial of index %1</translation>
    </message>
    <message>
        <source>Полином Чебышева с индексом : %1</source>
        <translation>Chebyshev polynomial of index %1</translation>
    </message>
    <message>
        <source>График произведения полиномов Pn * Pm</source>
        <translation>Product of polynomials Pn * Pm</translation>
    </message>
    <message>
        <source>Необходимо: (N &gt;= 0) и (M &gt;= 0)</source>
        <translation>Required: (N ≥ 0) and (M ≥ 0)</translation>
    </message>
</context>
</TS>
