<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ru_RU">
<context>
    <name>Subcommands</name>
    <message>
        <source>неизвестный параметр «%1»</source>
        <translation>unknown option &apos;%1&apos;</translation>
    </message>
    <message>
        <source>параметр %1 не принимает значения</source>
        <translation>option %1 takes no value</translation>
    </message>
    <message>
        <source>параметру %1 нужно значение</source>
        <translation>option %1 needs a value</translation>
    </message>
    <message>
        <source>не задан параметр %1</source>
        <translation>missing option %1</translation>
    </message>
    <message>
        <source>не могу прочитать число «%1» в параметре %2</source>
        <translation>cannot read the number &apos;%1&apos; of option %2</translation>
    </message>
    <message>
        <source>неизвестный формат «%1»</source>
        <translation>unknown format &apos;%1&apos;</translation>
    </message>
    <message>
        <source>неизвестный метод «%1»; возможны: %2</source>
        <translation>unknown rule &apos;%1&apos;; one of: %2</translation>
    </message>
    <message>
        <source>неизвестный ряд «%1»; возможны: %2</source>
        <translation>unknown series &apos;%1&apos;; one of: %2</translation>
    </message>
    <message>
        <source>неизвестное семейство «%1»; возможны: %2</source>
        <translation>unknown family &apos;%1&apos;; one of: %2</translation>
    </message>
    <message>
        <source>Справка: orthopoly %1 --help</source>
        <translation>Try: orthopoly %1 --help</translation>
    </message>
    <message>
        <source>Не удалось сохранить файл «%1»: %2</source>
        <translation>Could not save the file &apos;%1&apos;: %2</translation>
    </message>
    <message>
        <source>не удалось вывести результат</source>
        <translation>cannot write the output</translation>
    </message>
    <message>
        <source>Недостаточно памяти</source>
        <translation>Out of memory</translation>
    </message>
    <message>
        <source>Недопустимая операция с плавающей точкой</source>
        <translation>Invalid floating point operation</translation>
    </message>
    <message>
        <source>Деление на ноль</source>
        <translation>Division by zero</translation>
    </message>
    <message>
        <source>Переполнение при операции с плавающей точкой</source>
        <translation>Floating point overflow</translation>
    </message>
    <message>
        <source>%1 %2 вне допустимых значений: нужно целое от %3 до %4</source>
        <translation>%1 %2 is out of range: a whole number from %3 to %4 is needed</translation>
    </message>
    <message>
        <source>параметру %1 нужно имя файла</source>
        <translation>option %1 needs a file name</translation>
    </message>
    <message>
        <source>у файла «%1» нет известного расширения; возможны: %2</source>
        <translation>the file &apos;%1&apos; has no suffix this command writes; one of: %2</translation>
    </message>
    <message>
        <source>формат «%1» не подходит к расширению файла «.%2»</source>
        <translation>the format &apos;%1&apos; does not match the file&apos;s suffix &apos;.%2&apos;</translation>
    </message>
    <message>
        <source>Необходимо: --last ≥ --first</source>
        <translation>Required: --last ≥ --first</translation>
    </message>
    <message>
        <source>проверка ортогональности, как в главном окне</source>
        <translation>the main window&apos;s orthogonality check</translation>
    </message>
    <message>
        <source>Использование: orthopoly check --series КЛЮЧ -N n -M m -R интервалы --rule КЛЮЧ
                              [--format text|csv|json] [--plot ФАЙЛ] [--quiet]
Проверка ортогональности, как в главном окне: ∫ f_N·f_M по [−1, 1] выбранным методом
на R интервалах (R ≥ 32). Формат text (по умолчанию) печатает четыре строки:
вычисленное значение, точное значение, разность и метод, который сработал.
  --series  sin, cos, legendre, chebyshev, square
  --rule    trapezoid, simpson, smss-simpson, lmmr-simpson
  --plot    сохранить график произведения (.png, .svg или .csv)
</source>
        <translation>Usage: orthopoly check --series KEY -N n -M m -R intervals --rule KEY
                       [--format text|csv|json] [--plot FILE] [--quiet]
The main window&apos;s orthogonality check: the integral of f_N·f_M over [−1, 1] by the
chosen rule on R intervals (R ≥ 32). The text format (the default) prints four lines:
the computed value, the exact value, the difference and the rule that ran.
  --series  sin, cos, legendre, chebyshev, square
  --rule    trapezoid, simpson, smss-simpson, lmmr-simpson
  --plot    also save the product&apos;s plot (.png, .svg or .csv)
</translation>
    </message>
    <message>
        <source>многочлены Чебышева или Лежандра на сетке</source>
        <translation>Chebyshev or Legendre polynomials on a grid</translation>
    </message>
    <message>
        <source>Использование: orthopoly family --family legendre|chebyshev -N n -R интервалы
                               [--format csv|json] [-o ФАЙЛ] [--quiet]
Значения многочленов семейства с индексами 1 … N на сетке из R интервалов
(столбцы x,P1,…,PN или x,T1,…,TN; N ≥ 1, R ≥ 32).
  --family  legendre, chebyshev
  -o        файл .csv или .json; .png или .svg — график, как в главном окне
</source>
        <translation>Usage: orthopoly family --family legendre|chebyshev -N n -R intervals
                        [--format csv|json] [-o FILE] [--quiet]
The family&apos;s members 1 … N sampled on a grid of R intervals (columns x,P1,…,PN or
x,T1,…,TN; N ≥ 1, R ≥ 32).
  --family  legendre, chebyshev
  -o        a .csv or .json file; .png or .svg: the plot, as the main window draws it
</translation>
    </message>
    <message>
        <source>сходимость квадратур при удвоении R</source>
        <translation>the quadrature convergence study as R doubles</translation>
    </message>
    <message>
        <source>матрица ортогональности ⟨f_N, f_M⟩ до индекса K</source>
        <translation>the orthogonality matrix ⟨f_N, f_M⟩ up to an index K</translation>
    </message>
    <message>
        <source>Использование: orthopoly matrix --series КЛЮЧ --rule КЛЮЧ -R интервалы -K k
                               [--format csv|json] [-o ФАЙЛ] [--quiet]
Матрица ортогональности: ⟨f_N, f_M⟩ для всех 0 ≤ N, M ≤ K (K ≤ 512), строки
N,M,value,exact,difference. R ≥ 32, для методов гауссова типа R ≥ 1.
  --series  sin, cos, legendre, chebyshev, square
  --rule    trapezoid, simpson, smss-simpson, lmmr-simpson, gauss-legendre,
            gauss-chebyshev, clenshaw-curtis
  -o        файл .csv или .json; .png, .svg или .pdf — тепловая карта
</source>
        <translation>Usage: orthopoly matrix --series KEY --rule KEY -R intervals -K k
                        [--format csv|json] [-o FILE] [--quiet]
The orthogonality matrix: ⟨f_N, f_M⟩ for every 0 ≤ N, M ≤ K (K ≤ 512), rows
N,M,value,exact,difference. R ≥ 32, for the Gauss-type rules R ≥ 1.
  --series  sin, cos, legendre, chebyshev, square
  --rule    trapezoid, simpson, smss-simpson, lmmr-simpson, gauss-legendre,
            gauss-chebyshev, clenshaw-curtis
  -o        a .csv or .json file; .png, .svg or .pdf: the heat map
</translation>
    </message>
    <message>
        <source>узлы и веса квадратур гауссова типа</source>
        <translation>the nodes and weights of the Gauss-type rules</translation>
    </message>
    <message>
        <source>Использование: orthopoly nodes --rule КЛЮЧ -n ЧИСЛО [--format csv|json] [--quiet]
Узлы и веса квадратуры гауссова типа (k,x,w), 80-битные числа в кратчайшей записи.
  --rule  gauss-legendre, gauss-chebyshev, clenshaw-curtis
</source>
        <translation>Usage: orthopoly nodes --rule KEY -n COUNT [--format csv|json] [--quiet]
The nodes and weights of a Gauss-type rule (k,x,w), 80-bit numbers in shortest form.
  --rule  gauss-legendre, gauss-chebyshev, clenshaw-curtis
</translation>
    </message>
    <message>
        <source>неизвестный базис «%1»; возможны: %2</source>
        <translation>unknown basis &apos;%1&apos;; one of: %2</translation>
    </message>
    <message>
        <source>нужен один из параметров --function и --series</source>
        <translation>one of the options --function and --series is needed</translation>
    </message>
    <message>
        <source>плато с k = %1: число членов — %2 из %3</source>
        <translation>plateau from k = %1: %2 terms of %3 suffice</translation>
    </message>
    <message>
        <source>среди %1 коэффициентов плато не найдено: нужно больше членов</source>
        <translation>no plateau among %1 coefficients: more terms are needed</translation>
    </message>
    <message>
        <source>коэффициенты разложения по Чебышёву или Лежандру</source>
        <translation>expansion coefficients in Chebyshev or Legendre polynomials</translation>
    </message>
    <message>
        <source>Использование: orthopoly coeffs --basis chebyshev|legendre
                               (--function ВЫРАЖЕНИЕ | --series КЛЮЧ -N n) -n ЧИСЛО
                               [--format csv|json] [-o ФАЙЛ] [--verbose] [--quiet]
Коэффициенты a_0 … a_(n−1) разложения f ≈ Σ a_k·T_k(x) или Σ a_k·P_k(x) на [−1, 1]
в 80 битах, строки k,coefficient (кратчайшая запись). Чебышёв: одно быстрое
косинус-преобразование в n точках Чебышёва; Лежандр: квадратура Гаусса–Лежандра
на n узлах, n ≤ 10000. JSON добавляет terms — число членов до плато (точка
отсечения Аурентца и Трефетена; null, если плато не найдено).
  --function  f(x), например exp(x), 1/(1+25*x^2), abs(x)
  --series    член ряда f_N: sin, cos, legendre, chebyshev, square
  -o          файл .csv или .json
  --verbose   точка отсечения на стандартном потоке ошибок
</source>
        <translation>Usage: orthopoly coeffs --basis chebyshev|legendre
                               (--function EXPRESSION | --series KEY -N n) -n COUNT
                               [--format csv|json] [-o FILE] [--verbose] [--quiet]
The coefficients a_0 … a_(n−1) of f ≈ Σ a_k·T_k(x) or Σ a_k·P_k(x) on [−1, 1]
in 80 bits, rows k,coefficient (shortest form). Chebyshev: one fast cosine
transform at n Chebyshev points; Legendre: Gauss–Legendre quadrature on n nodes,
n ≤ 10000. JSON adds terms, the number of terms before the plateau (Aurentz and
Trefethen&apos;s chop point; null when no plateau is found).
  --function  f(x), for example exp(x), 1/(1+25*x^2), abs(x)
  --series    a series member f_N: sin, cos, legendre, chebyshev, square
  -o          a .csv or .json file
  --verbose   the chop point on standard error
</translation>
    </message>
    <message>
        <source>неизвестный вес «%1»; возможны: %2</source>
        <translation>unknown weight &apos;%1&apos;; one of: %2</translation>
    </message>
    <message>
        <source>параметр %1 не сочетается с --function</source>
        <translation>option %1 does not go with --function</translation>
    </message>
    <message>
        <source>параметр %1 нужен только с --function</source>
        <translation>option %1 goes only with --function</translation>
    </message>
    <message>
        <source>опорное значение (tanh-sinh), оценка его погрешности %1</source>
        <translation>reference value (tanh-sinh), its estimated error %1</translation>
    </message>
    <message>
        <source>Использование: orthopoly convergence --series КЛЮЧ -N n -M m [--first R0] [--last R1]
                                    [--rules КЛЮЧ,КЛЮЧ|all] [--format csv|json] [-o ФАЙЛ]
Сходимость квадратур, как в окне «Сходимость квадратур»: R0, 2R0, 4R0, … до R1
(по умолчанию 32 … 65536), по строке на каждую пару (R, метод): series,N,M,R,rule,
rule_ran,value,exact,difference,order. Порядок пуст там, где сработал другой метод.
  --series  sin, cos, legendre, chebyshev, square
  --rules   trapezoid, simpson, smss-simpson, lmmr-simpson, gauss-legendre,
            gauss-chebyshev, clenshaw-curtis или all (все семь)
  -o        файл .csv или .json; .png, .svg или .pdf — график сходимости
       orthopoly convergence --function ВЫРАЖЕНИЕ [--exact ВЫРАЖЕНИЕ]
                                    [--weight one|chebyshev] [--first R0] …
Те же строки для своей функции f(x) (см. orthopoly integrate --help): в столбце
series — function, N и M пусты; без --exact столбец exact называется reference
(опорное значение, посчитанное методом tanh-sinh).
</source>
        <translation>Usage: orthopoly convergence --series KEY -N n -M m [--first R0] [--last R1]
                             [--rules KEY,KEY|all] [--format csv|json] [-o FILE]
The quadrature convergence study: R0, 2R0, 4R0, … up to R1 (default 32 … 65536),
one row per (R, rule): series,N,M,R,rule,rule_ran,value,exact,difference,order. The
order is empty where a different rule ran.
  --series  sin, cos, legendre, chebyshev, square
  --rules   trapezoid, simpson, smss-simpson, lmmr-simpson, gauss-legendre,
            gauss-chebyshev, clenshaw-curtis or all (all seven)
  -o        a .csv or .json file; .png, .svg or .pdf: the convergence chart
       orthopoly convergence --function EXPRESSION [--exact EXPRESSION]
                             [--weight one|chebyshev] [--first R0] …
The same rows for your own function f(x) (see orthopoly integrate --help): the series
column says function, N and M are empty; without --exact the exact column is named
reference (a reference value computed by tanh-sinh quadrature).
</translation>
    </message>
    <message>
        <source>интеграл своей функции f(x) одним методом</source>
        <translation>the integral of your own function f(x) by one rule</translation>
    </message>
    <message>
        <source>Использование: orthopoly integrate --function ВЫРАЖЕНИЕ [--exact ВЫРАЖЕНИЕ]
                                  [--weight one|chebyshev] --rule КЛЮЧ -R интервалы [--quiet]
∫ f(x)·w(x) dx по [−1, 1] выбранным методом; f — выражение от x (справка программы,
страница «Своя функция»). Четыре строки: значение, точное значение (или опорное,
посчитанное методом tanh-sinh), разность и метод, который сработал. Составные
методы считают на сетке проверки из R интервалов (R ≥ 32), методы гауссова типа —
по R + 1 узлам.
  --function  например &apos;exp(x)&apos;, &apos;1/(1+25*x^2)&apos;, &apos;P(3, x)*P(5, x)&apos;
  --exact     точное значение, тоже выражение без x, например &apos;2*sinh(1)&apos;
  --weight    one (вес 1, по умолчанию), chebyshev (1/√(1 − x²))
  --rule      trapezoid, simpson, smss-simpson, lmmr-simpson, gauss-legendre,
              gauss-chebyshev, clenshaw-curtis
</source>
        <translation>Usage: orthopoly integrate --function EXPRESSION [--exact EXPRESSION]
                           [--weight one|chebyshev] --rule KEY -R intervals [--quiet]
∫ f(x)·w(x) dx over [−1, 1] by the chosen rule, f an expression in x (the program&apos;s help,
page &quot;Your own function&quot;). Four lines: the value, the exact value (or the reference
computed by tanh-sinh quadrature), the difference and the rule that ran. The composite
rules work on the check&apos;s grid of R intervals (R ≥ 32), the Gauss-type rules on R + 1
nodes.
  --function  for example &apos;exp(x)&apos;, &apos;1/(1+25*x^2)&apos;, &apos;P(3, x)*P(5, x)&apos;
  --exact     the exact value, also an expression without x, for example &apos;2*sinh(1)&apos;
  --weight    one (weight 1, the default), chebyshev (1/√(1 − x²))
  --rule      trapezoid, simpson, smss-simpson, lmmr-simpson, gauss-legendre,
              gauss-chebyshev, clenshaw-curtis
</translation>
    </message>
</context>
</TS>
