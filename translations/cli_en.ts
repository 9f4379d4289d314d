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
        <source>Необходимо: Мкс. индекс по  X &gt;= 32</source>
        <translation>Required: Max. index in X &gt;= 32</translation>
    </message>
    <message>
        <source>Необходимо: (N &gt;= 0) и (M &gt;= 0)</source>
        <translation>Required: (N &gt;= 0) and (M &gt;= 0)</translation>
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
        <source>Необходимо: N &gt;= 1</source>
        <translation>Required: N &gt;= 1</translation>
    </message>
    <message>
        <source>Необходимо: 0 &lt;= K &lt;= %1</source>
        <translation>Required: 0 &lt;= K &lt;= %1</translation>
    </message>
    <message>
        <source>Необходимо: «%1» — целое число от %2 до %3</source>
        <translation>&apos;%1&apos; must be a whole number from %2 to %3</translation>
    </message>
    <message>
        <source>Первое R</source>
        <translation>First R</translation>
    </message>
    <message>
        <source>Последнее R</source>
        <translation>Last R</translation>
    </message>
    <message>
        <source>Использование: orthopoly check --series КЛЮЧ -N n -M m -R интервалы --rule КЛЮЧ
                              [--format text|csv|json] [--plot ФАЙЛ] [--quiet]
Проверка ортогональности, как в главном окне: ∫ f_N·f_M по [−1, 1] выбранным методом
на R интервалах. Формат text (по умолчанию) печатает четыре строки: вычисленное
значение, точное значение, разность и метод, который сработал.
  --series  sin, cos, legendre, chebyshev, square
  --rule    trapezoid, simpson, smss-simpson, lmmr-simpson
  --plot    сохранить график произведения (.png, .svg или .csv)
</source>
        <translation>Usage: orthopoly check --series KEY -N n -M m -R intervals --rule KEY
                       [--format text|csv|json] [--plot FILE] [--quiet]
The main window&apos;s orthogonality check: the integral of f_N·f_M over [-1, 1] by the
chosen rule on R intervals. The text format (the default) prints four lines: the
computed value, the exact value, the difference and the rule that ran.
  --series  sin, cos, legendre, chebyshev, square
  --rule    trapezoid, simpson, smss-simpson, lmmr-simpson
  --plot    also save the product&apos;s plot (.png, .svg or .csv)
</translation>
    </message>
    <message>
        <source>Использование: orthopoly family --family legendre|chebyshev -N n -R интервалы
                               [--format csv|json] [-o ФАЙЛ] [--quiet]
Значения многочленов семейства с индексами 1 … N на сетке из R интервалов
(столбцы x,P1,…,PN или x,T1,…,TN). С -o рисунок.png или рисунок.svg — график.
</source>
        <translation>Usage: orthopoly family --family legendre|chebyshev -N n -R intervals
                        [--format csv|json] [-o FILE] [--quiet]
The family&apos;s members 1 … N sampled on a grid of R intervals (columns x,P1,…,PN or
x,T1,…,TN). With -o picture.png or picture.svg, the plot instead.
</translation>
    </message>
    <message>
        <source>Использование: orthopoly matrix --series КЛЮЧ --rule КЛЮЧ -R интервалы -K k
                               [--format csv|json] [-o ФАЙЛ] [--quiet]
Матрица ортогональности: ⟨f_N, f_M⟩ для всех 0 ≤ N, M ≤ K (K ≤ 512), строки
N,M,value,exact,difference. С -o карта.png — тепловая карта.
</source>
        <translation>Usage: orthopoly matrix --series KEY --rule KEY -R intervals -K k
                        [--format csv|json] [-o FILE] [--quiet]
The orthogonality matrix: &lt;f_N, f_M&gt; for every 0 &lt;= N, M &lt;= K (K &lt;= 512), rows
N,M,value,exact,difference. With -o map.png, the heat map instead.
</translation>
    </message>
    <message>
        <source>Использование: orthopoly convergence --series КЛЮЧ -N n -M m [--first R0] [--last R1]
                                    [--rules КЛЮЧ,КЛЮЧ|all] [--format csv|json] [-o ФАЙЛ]
Сходимость квадратур, как в окне «Сходимость квадратур»: R0, 2R0, 4R0, … до R1
(по умолчанию 32 … 65536), по строке на каждую пару (R, метод): series,N,M,R,rule,
rule_ran,value,exact,difference,order. Порядок пуст там, где сработал другой метод.
</source>
        <translation>Usage: orthopoly convergence --series KEY -N n -M m [--first R0] [--last R1]
                             [--rules KEY,KEY|all] [--format csv|json] [-o FILE]
The quadrature convergence study: R0, 2R0, 4R0, … up to R1 (default 32 … 65536),
one row per (R, rule): series,N,M,R,rule,rule_ran,value,exact,difference,order. The
order is empty where a different rule ran.
</translation>
    </message>
    <message>
        <source>Использование: orthopoly nodes --rule КЛЮЧ -n ЧИСЛО [--format csv|json]
Узлы и веса квадратуры гауссова типа (k,x,w), 80-битные числа в кратчайшей записи.
  --rule  gauss-legendre, gauss-chebyshev, clenshaw-curtis
</source>
        <translation>Usage: orthopoly nodes --rule KEY -n COUNT [--format csv|json]
The nodes and weights of a Gauss-type rule (k,x,w), 80-bit numbers in shortest form.
  --rule  gauss-legendre, gauss-chebyshev, clenshaw-curtis
</translation>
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
</context>
</TS>
