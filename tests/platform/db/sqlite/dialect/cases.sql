-- The Oracle dialect translator's cases: each names what it shows, gives the Oracle text
-- as the application sends it, then the SQLite text expected from the translator (or the
-- statements of a block, the role and password of SET ROLE, or a fragment of the error).
-- The routine registry of these cases knows only the names below; any other dotted name is
-- alias.column.
-- date columns: datas.d, datas.fim, korta_man.os.abertura
-- routines: korta.pkg_korta.get_empresa, korta.pkg_korta.set_empresa, korta.set_nls_parameters, korta_fis.pkg_inconsistencia_contabil.zera_inconsistencia, pkg.f, pkg.proc, pkg.log, korta_mat.pkg_solicitacao_compra.valor_ultima_compra

-- case: mark inside a string and a comment is left alone
select a.s = '(+)' /* b.x(+) */, 'it''s' from a, b where a.x = b.x(+)
-- expect:
select a.s = '(+)' /* b.x(+) */, 'it''s' from a LEFT JOIN b ON a.x = b.x

-- case: quoted identifiers and binds pass through
SELECT "Código" FROM korta.t WHERE x=:1 AND y=:nome
-- expect:
SELECT "Código" FROM korta.t WHERE x=:1 AND y=:nome

-- case: comment markers and program tags pass through
SELECT /*PRG# 2076*/ * FROM t -- fim da linha
/* Clausula WHERE */
WHERE a = 1
-- expect:
SELECT /*PRG# 2076*/ * FROM t -- fim da linha
/* Clausula WHERE */
WHERE a = 1

-- case: division is exact, also inside parentheses, never in comments
SELECT a / b, (x*y/2) FROM t /* a/b */ WHERE q/3 > 1
-- expect:
SELECT a * 1.0 / ora_divisor(b), (x*y* 1.0 /2) FROM t /* a/b */ WHERE q* 1.0 /3 > 1

-- case: empty string literal is NULL
SELECT '' x, 'a' y FROM dual WHERE z = ''
-- expect:
SELECT NULL x, 'a' y FROM dual WHERE z = NULL

-- case: bare SYSDATE and USER only
SELECT SYSDATE, USER, t.user_id, t.sysdate_ant FROM t
-- expect:
SELECT ora_sysdate() "SYSDATE", ora_user() "USER", t.user_id, t.sysdate_ant FROM t

-- case: SYSDATE with an alias keeps the alias
SELECT SYSDATE "Data" FROM DUAL
-- expect:
SELECT ora_sysdate() "Data" FROM DUAL

-- case: USER inside TRIM
SELECT 1 FROM u WHERE u.usuario = TRIM(USER)
-- expect:
SELECT 1 FROM u WHERE u.usuario = TRIM(ora_user())

-- case: quoted USER alias is not the pseudo column
select user "USER" from dual
-- expect:
select ora_user() "USER" from dual

-- case: sequence NEXTVAL with schema
SELECT KORTA_MAT.SQ_SOLICITACAO_LOTE.NEXTVAL SEQUENCIAL FROM DUAL
-- expect:
SELECT ora_nextval('KORTA_MAT.SQ_SOLICITACAO_LOTE') SEQUENCIAL FROM DUAL

-- case: sequence NEXTVAL keeps the Oracle column name
select korta_mat.sq_solicitacao_lote.nextval from dual
-- expect:
select ora_nextval('KORTA_MAT.SQ_SOLICITACAO_LOTE') "NEXTVAL" from dual

-- case: sequence CURRVAL without schema
SELECT sq_teste.currval FROM dual
-- expect:
SELECT ora_currval('SQ_TESTE') "CURRVAL" FROM dual

-- case: routine without parentheses gets them
select KORTA.PKG_KORTA.Get_Empresa EMPRESA from dual
-- expect:
select "korta.pkg_korta.get_empresa"() EMPRESA from dual

-- case: routine with arguments
SELECT pkg.f(:1,'x'), e.codigo FROM e
-- expect:
SELECT "pkg.f"(:1,'x'), e.codigo FROM e

-- case: routine in a WHERE clause
SELECT LOGOTIPO FROM KORTA_FIS.EMPRESA
 WHERE CODIGO_EMPRESA = KORTA.PKG_KORTA.GET_EMPRESA
-- expect:
SELECT LOGOTIPO FROM KORTA_FIS.EMPRESA
 WHERE CODIGO_EMPRESA = "korta.pkg_korta.get_empresa"()

-- case: alias column that looks like a routine name part
SELECT pkg.codigo, korta.pkg_korta FROM pkg, korta
-- expect:
SELECT pkg.codigo, korta.pkg_korta FROM pkg, korta

-- case: DELETE without FROM
delete korta.korta_session where name like '*BDE*%'
-- expect:
delete FROM korta.korta_session where name like '*BDE*%'

-- case: DELETE with FROM unchanged
delete from KORTA_MAT.SOLICITACAO_LOTE where ID_SOLICITACAO_LOTE = :OLD_ID_SOLICITACAO_LOTE
-- expect:
delete from KORTA_MAT.SOLICITACAO_LOTE where ID_SOLICITACAO_LOTE = :OLD_ID_SOLICITACAO_LOTE

-- case: MINUS becomes EXCEPT
select a from t minus select a from u
-- expect:
select a from t EXCEPT select a from u

-- case: column named minus_qtd untouched
select minus_qtd from t where minus_qtd > 0
-- expect:
select minus_qtd from t where minus_qtd > 0

-- case: DECODE with NULL search matches by IS
SELECT DECODE(s,1,'um',NULL,'n','x') FROM t
-- expect:
SELECT CASE WHEN ora_number(s) IS 1 THEN 'um' WHEN ora_number(s) IS NULL THEN 'n' ELSE 'x' END FROM t

-- case: DECODE without default
SELECT decode(a.tipo, 1, 'Estoque', 2, 'Aplicação Direta') FROM a
-- expect:
SELECT CASE WHEN ora_number(a.tipo) IS 1 THEN 'Estoque' WHEN ora_number(a.tipo) IS 2 THEN 'Aplicação Direta' END FROM a

-- case: DECODE of an expression converts it whole
SELECT DECODE(a + b, 0, 'zero', 'outro') FROM t
-- expect:
SELECT CASE WHEN ora_number(a + b) IS 0 THEN 'zero' ELSE 'outro' END FROM t

-- case: DECODE with binds as in the batch list
SELECT 1 FROM s WHERE s.codigo_empresa = decode(:codigo_empresa,0,s.codigo_empresa,:codigo_empresa)
-- expect:
SELECT 1 FROM s WHERE s.codigo_empresa = CASE WHEN ora_number(:codigo_empresa) IS 0 THEN s.codigo_empresa ELSE :codigo_empresa END

-- case: NVL becomes coalesce
SELECT NVL('', 'x'), nvl(s.aprovado,'I') FROM s
-- expect:
SELECT coalesce(NULL, 'x'), coalesce(s.aprovado,'I') FROM s

-- case: EXTRACT YEAR
SELECT EXTRACT(YEAR FROM sl.data_solicitacao) ano FROM sl
-- expect:
SELECT ora_extract('YEAR', sl.data_solicitacao) ano FROM sl

-- case: EXTRACT of an expression
SELECT extract(month from sysdate + 1) FROM dual
-- expect:
SELECT ora_extract('MONTH', ora_date_add(ora_sysdate(), 1)) FROM dual

-- case: CAST to NUMBER with precision and scale
SELECT CAST(x AS NUMBER(6,2)) FROM t
-- expect:
SELECT ora_number(x,6,2) FROM t

-- case: CAST to NUMBER without precision
SELECT CAST(x AS NUMBER), CAST(y AS NUMBER(5)), cast(z as integer) FROM t
-- expect:
SELECT ora_number(x), ora_number(y,5,0), ora_number(z,38,0) FROM t

-- case: CAST to VARCHAR2
SELECT cast(wm_concat(m.nome) AS VARCHAR2(2000)) FROM m
-- expect:
SELECT ora_varchar(wm_concat(m.nome),2000) FROM m

-- case: CAST of a routine call
SELECT cast(nvl(korta_mat.pkg_solicitacao_compra.valor_ultima_compra(m.codigo_material,c.data, c.codigo_empresa),0) as number(6,2)) preco FROM m, c
-- expect:
SELECT ora_number(coalesce("korta_mat.pkg_solicitacao_compra.valor_ultima_compra"(m.codigo_material,c.data, c.codigo_empresa),0),6,2) preco FROM m, c

-- case: CAST to DATE is refused
SELECT CAST(x AS DATE) FROM t
-- expect error: CAST to DATE is not supported

-- case: REPLACE keeps Oracle empty replacement
select replace(x,',','') from t
-- expect:
select ora_replace(x,',',NULL) from t

-- case: concatenation with NULL
SELECT 'a'||NULL||'b' FROM dual
-- expect:
SELECT ora_concat('a',NULL,'b') FROM dual

-- case: concatenation has the precedence of plus
SELECT 1+2||3 FROM dual
-- expect:
SELECT ora_concat(1+2,3) FROM dual

-- case: multiplication binds tighter than concatenation
SELECT 'T: '||q*p FROM t
-- expect:
SELECT ora_concat('T: ',q*p) FROM t

-- case: mixed plus and concatenation fold left
SELECT a||b+c||d FROM t
-- expect:
SELECT ora_concat(ora_concat(a,b)+c,d) FROM t

-- case: concatenation of calls and window functions
SELECT f(a)||g(b) over (partition by c order by d) FROM t
-- expect:
SELECT ora_concat(f(a),g(b) over (partition by c order by d NULLS LAST)) FROM t

-- case: concatenation with an alias after it
SELECT '('||to_char(codigo_empresa,'09')||') '||razao_social razao_social FROM korta_fis.empresa
-- expect:
SELECT ora_concat('(',to_char(codigo_empresa,'09'),') ',razao_social) razao_social FROM korta_fis.empresa

-- case: concatenation inside a comparison
SELECT 1 FROM t WHERE a || b = 'xy' AND c = 1
-- expect:
SELECT 1 FROM t WHERE ora_concat(a, b) = 'xy' AND c = 1

-- case: concatenation with unary minus
SELECT -x || y FROM t
-- expect:
SELECT ora_concat(-x, y) FROM t

-- case: concatenation keeps a comment before the next operand
SELECT a || /* meio */ b FROM t
-- expect:
SELECT ora_concat(a, /* meio */ b) FROM t

-- case: ascending order gets NULLS LAST
SELECT x FROM t ORDER BY a, b ASC
-- expect:
SELECT x FROM t ORDER BY a NULLS LAST, b ASC NULLS LAST

-- case: descending order gets NULLS FIRST
SELECT x FROM t ORDER BY 5 desc
-- expect:
SELECT x FROM t ORDER BY 5 desc NULLS FIRST

-- case: explicit NULLS ordering untouched
SELECT x FROM t ORDER BY a NULLS FIRST, b DESC NULLS LAST
-- expect:
SELECT x FROM t ORDER BY a NULLS FIRST, b DESC NULLS LAST

-- case: window ORDER BY gets NULLS LAST
SELECT row_number() over(partition by s.id order by s.id) linha FROM s
-- expect:
SELECT row_number() over(partition by s.id order by s.id NULLS LAST) linha FROM s

-- case: window frame after ORDER BY
SELECT sum(v) over (order by d rows between unbounded preceding and current row) FROM t
-- expect:
SELECT sum(v) over (order by d NULLS LAST rows between unbounded preceding and current row) FROM t

-- case: ORDER BY expression with CASE
SELECT x FROM t ORDER BY CASE WHEN a = 1 THEN 0 ELSE 1 END, b
-- expect:
SELECT x FROM t ORDER BY CASE WHEN a = 1 THEN 0 ELSE 1 END NULLS LAST, b NULLS LAST

-- case: outer join filter stays in WHERE
SELECT m.c, e.ativo FROM m,e WHERE m.c=e.c(+) AND e.ativo=1
-- expect:
SELECT m.c, e.ativo FROM m LEFT JOIN e ON m.c=e.c WHERE e.ativo=1

-- case: outer join constant with mark moves into ON
SELECT m.c, e.ativo FROM m,e WHERE m.c=e.c(+) AND e.ativo(+)=1
-- expect:
SELECT m.c, e.ativo FROM m LEFT JOIN e ON m.c=e.c AND e.ativo=1

-- case: outer join chain in dependency order
SELECT E.ID, L.NOME FROM E, EA, L WHERE E.ID=EA.ID(+) AND EA.LOC=L.LOC(+)
-- expect:
SELECT E.ID, L.NOME FROM E LEFT JOIN EA ON E.ID=EA.ID LEFT JOIN L ON EA.LOC=L.LOC

-- case: outer join chain written backwards
SELECT L.NOME FROM L, EA, E WHERE EA.LOC=L.LOC(+) AND E.ID=EA.ID(+)
-- expect:
SELECT L.NOME FROM E LEFT JOIN EA ON E.ID=EA.ID LEFT JOIN L ON EA.LOC=L.LOC

-- case: table outer joined to two tables
SELECT a.n FROM a, b, c WHERE a.x=b.x(+) AND c.y=b.y(+)
-- expect:
SELECT a.n FROM a, c LEFT JOIN b ON a.x=b.x AND c.y=b.y

-- case: select star keeps column order when tables move
SELECT * FROM a, b, c WHERE a.x=b.x(+) AND c.y=b.y(+)
-- expect:
SELECT a.*, b.*, c.* FROM a, c LEFT JOIN b ON a.x=b.x AND c.y=b.y

-- case: outer table listed first
SELECT m.c FROM e, m WHERE m.c = e.c(+)
-- expect:
SELECT m.c FROM m LEFT JOIN e ON m.c = e.c

-- case: outer join in a FROM subquery and in the outer block
SELECT v.x FROM (SELECT a.x FROM a, b WHERE a.x = b.x(+)) v, w WHERE v.x = w.x(+)
-- expect:
SELECT v.x FROM (SELECT a.x FROM a LEFT JOIN b ON a.x = b.x) v LEFT JOIN w ON v.x = w.x

-- case: outer join in a WITH clause
with c as (select s.id from s, e where s.e = e.id(+)) select c.id from c
-- expect:
with c as (select s.id from s LEFT JOIN e ON s.e = e.id) select c.id from c

-- case: mark on a column of the enclosing query is dropped
SELECT a.x FROM a WHERE EXISTS (SELECT 1 FROM h WHERE h.m = a.m(+))
-- expect:
SELECT a.x FROM a WHERE EXISTS (SELECT 1 FROM h WHERE h.m = a.m)

-- case: outer join conditions in a parenthesised AND group
SELECT a.x FROM a, b WHERE (a.x = b.x(+) AND b.k(+) = 2) AND a.d BETWEEN 1 AND 2
-- expect:
SELECT a.x FROM a LEFT JOIN b ON a.x = b.x AND b.k = 2 WHERE a.d BETWEEN 1 AND 2

-- case: BETWEEN AND is not a condition separator
SELECT s.x FROM s, e WHERE s.data BETWEEN :d1 AND :d2 + 0.99999 AND s.e = e.id(+)
-- expect:
SELECT s.x FROM s LEFT JOIN e ON s.e = e.id WHERE s.data BETWEEN :d1 AND :d2 + 0.99999

-- case: outer join with IN over constants
SELECT a.x FROM a, b WHERE a.x = b.x(+) AND b.y(+) IN (1, 2)
-- expect:
SELECT a.x FROM a LEFT JOIN b ON a.x = b.x AND b.y IN (1, 2)

-- case: outer join of an expression on marked columns
SELECT m.c FROM m, e WHERE nvl(e.codigo(+), 0) = m.codigo
-- expect:
SELECT m.c FROM m LEFT JOIN e ON coalesce(e.codigo, 0) = m.codigo

-- case: outer join with schema qualified table and no alias
SELECT material.nome FROM korta_mat.estoque e, korta_mat.material WHERE e.codigo_material = material.codigo_material(+)
-- expect:
SELECT material.nome FROM korta_mat.estoque e LEFT JOIN korta_mat.material ON e.codigo_material = material.codigo_material

-- case: all conditions move to ON and the WHERE goes
SELECT a.x FROM a, b WHERE a.x = b.x(+)
GROUP BY a.x
-- expect:
SELECT a.x FROM a LEFT JOIN b ON a.x = b.x
GROUP BY a.x

-- case: outer join with OR is refused
SELECT * FROM a, b WHERE a.x = b.x(+) OR a.y = 1
-- expect error: an outer join (+) condition cannot be combined with OR (ORA-01719): a.x = b.x(+) OR a.y = 1

-- case: outer join with OR inside a group is refused
SELECT * FROM a, b WHERE (a.x = b.x(+) OR a.y = 1) AND a.k = 3
-- expect error: an outer join (+) condition cannot be combined with OR (ORA-01719): (a.x = b.x(+) OR a.y = 1)

-- case: two marked tables in one condition are refused
SELECT * FROM a, b WHERE a.x(+) = b.x(+)
-- expect error: a condition may outer-join (+) only one table (ORA-01468): a.x(+) = b.x(+)

-- case: unqualified marked column is refused
SELECT * FROM a, b WHERE a.x = x(+)
-- expect error: an outer join (+) column must be qualified with its table or alias (alias.column): a.x = x(+)

-- case: marked column against a subquery is refused
SELECT * FROM a, b WHERE b.x(+) = (SELECT max(x) FROM c)
-- expect error: an outer join (+) column cannot be compared with a subquery (ORA-01799): b.x(+) = (SELECT max(x) FROM c)

-- case: outer join with IN over columns is refused
SELECT * FROM a, b WHERE a.x = b.x(+) AND b.y(+) IN (a.z, 2)
-- expect error: an outer join (+) condition may use IN only with a list of constants (ORA-01719): b.y(+) IN (a.z, 2)

-- case: outer join mixed with ANSI JOIN is refused
SELECT * FROM a JOIN c ON a.k = c.k, b WHERE a.x = b.x(+)
-- expect error: the outer join mark (+) cannot be mixed with ANSI JOIN in the same query block (ORA-25156)

-- case: tables outer joined to each other are refused
SELECT * FROM a, b WHERE a.x = b.x(+) AND b.y = a.y(+)
-- expect error: two tables are outer-joined to each other (ORA-01416)

-- case: outer join mark in the select list is refused
SELECT b.x(+) FROM a, b WHERE a.x = b.x
-- expect error: the outer join mark (+) is only translated in the WHERE clause of a query block, on comma-joined tables

-- case: outer join mark in an UPDATE is refused
UPDATE t SET x = 1 WHERE t.y = u.y(+)
-- expect error: the outer join mark (+) is only translated in the WHERE clause of a query block, on comma-joined tables

-- case: trailing semicolon dropped
select 1 from dual;
-- expect:
select 1 from dual

-- case: trailing slash dropped
select 1 from dual
/
-- expect:
select 1 from dual

-- case: two statements are refused
select 1 from dual; select 2 from dual
-- expect error: only one statement can run at a time (a ';' separates two)

-- case: anonymous block with a call with arguments
BEGIN KORTA.PKG_KORTA.SET_EMPRESA(:empresa); END;
-- expect block:
SELECT "korta.pkg_korta.set_empresa"(:empresa)

-- case: anonymous block with a call without arguments
BEGIN KORTA.SET_NLS_PARAMETERS; END;
-- expect block:
SELECT "korta.set_nls_parameters"()

-- case: anonymous block of a call and a delete without FROM
BEGIN  KORTA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE KORTA_FIS.INCONSISTENCIA_CONTABILIZACAO;END;
-- expect block:
SELECT "korta_fis.pkg_inconsistencia_contabil.zera_inconsistencia"()
-- then
DELETE FROM KORTA_FIS.INCONSISTENCIA_CONTABILIZACAO

-- case: semicolon inside a string does not split the block
BEGIN pkg.log('a;b'); END;
-- expect block:
SELECT "pkg.log"('a;b')

-- case: block with an UPDATE using SYSDATE
BEGIN
  UPDATE t SET d = SYSDATE WHERE id = :id;
  pkg.proc(:id, NVL(:x, 0));
END;
/
-- expect block:
UPDATE t SET d = ora_sysdate() WHERE id = :id
-- then
SELECT "pkg.proc"(:id, coalesce(:x, 0))

-- case: block with IF is refused
BEGIN IF :x = 1 THEN pkg.proc; END IF; END;
-- expect error: PL/SQL IF is not supported; only anonymous blocks of calls and DML statements are

-- case: block with a loop is refused
BEGIN FOR r IN (SELECT 1 FROM dual) LOOP NULL; END LOOP; END;
-- expect error: PL/SQL FOR is not supported; only anonymous blocks of calls and DML statements are

-- case: DECLARE block is refused
DECLARE v NUMBER; BEGIN NULL; END;
-- expect error: PL/SQL blocks with DECLARE are not supported; only anonymous BEGIN ... END; blocks of calls and DML statements are

-- case: block with COMMIT is refused
BEGIN pkg.proc; COMMIT; END;
-- expect error: transaction control (COMMIT) inside a PL/SQL block is not supported

-- case: block with an assignment is refused
BEGIN :x := 1; END;
-- expect error: PL/SQL assignment (:=) is not supported; only anonymous blocks of calls and DML statements are

-- case: SET ROLE with password
SET ROLE KORTA_USER IDENTIFIED BY ABC123XYZ
-- expect set role: KORTA_USER ABC123XYZ

-- case: SET ROLE with two roles is refused without showing the password
SET ROLE KORTA_USER IDENTIFIED BY S3CR3TPW, OTHER_ROLE
-- expect error: SET ROLE: only one role with one password is supported

-- case: SET ROLE without the password after IDENTIFIED BY
SET ROLE KORTA_USER IDENTIFIED BY
-- expect error: SET ROLE: the password after IDENTIFIED BY is missing

-- case: CONNECT BY is refused
SELECT id FROM t START WITH pai IS NULL CONNECT BY PRIOR id = pai
-- expect error: hierarchical queries (CONNECT BY) are not supported

-- case: unbalanced parenthesis is refused
SELECT (a FROM t
-- expect error: unbalanced parenthesis: a '(' is never closed

-- case: unterminated string is refused
SELECT 'abc FROM t
-- expect error: unterminated string literal

-- case: caret not equal
SELECT 1 FROM t WHERE a ^= 1
-- expect:
SELECT 1 FROM t WHERE a <> 1

-- case: word search wrapper over a lookup statement
SELECT * FROM (
 SELECT CODIGO_ALMOXARIFADO "Código", NOME "Nome"   FROM KORTA_MAT.ALMOXARIFADO RV  WHERE CODIGO_EMPRESA = 1
)
/* Clausula WHERE */
WHERE Upper("Nome") LIKE '%CENTRAL%'
/* Clausula ORDER BY */
ORDER BY "Nome"
-- expect:
SELECT * FROM (
 SELECT CODIGO_ALMOXARIFADO "Código", NOME "Nome"   FROM KORTA_MAT.ALMOXARIFADO RV  WHERE CODIGO_EMPRESA = 1
)
/* Clausula WHERE */
WHERE Upper("Nome") LIKE '%CENTRAL%'
/* Clausula ORDER BY */
ORDER BY "Nome" NULLS LAST

-- case: stock panel statement with outer join and decode
 select /*prg #1597*/ nvl(e.estoque_minimo, m.estoque_minimo) estoque_minimo
 from korta_mat.estoque e, korta_mat.material m, korta_mat.almoxarifado a
 where m.codigo_material = e.codigo_material(+) 
 and m.codigo_almoxarifado = a.codigo_almoxarifado 
 and nvl(e.codigo_almoxarifado,m.codigo_almoxarifado) = decode(:codigo_almoxarifado, 0, m.codigo_almoxarifado, :codigo_almoxarifado) 
 and e.ativo = 1 
-- expect:
 select /*prg #1597*/ coalesce(e.estoque_minimo, m.estoque_minimo) estoque_minimo
 from korta_mat.material m LEFT JOIN korta_mat.estoque e ON m.codigo_material = e.codigo_material, korta_mat.almoxarifado a
 where m.codigo_almoxarifado = a.codigo_almoxarifado 
 and coalesce(e.codigo_almoxarifado,m.codigo_almoxarifado) = CASE WHEN ora_number(:codigo_almoxarifado) IS 0 THEN m.codigo_almoxarifado ELSE :codigo_almoxarifado END 
 and e.ativo = 1

-- case: outer joined group with inner filters as the application writes it
SELECT M.NOME FROM KORTA_MAT.ESTOQUE E ,KORTA_MAT.ENDERECO_ALMOXARIFADO EA ,KORTA_MAT.GRUPO G ,KORTA_MAT.GRUPO_USUARIO U ,KORTA_MAT.MATERIAL M WHERE E.ID_ENDERECO_ALMOXARIFADO = EA.ID_ENDERECO_ALMOXARIFADO(+) AND E.CODIGO_MATERIAL = M.CODIGO_MATERIAL AND M.CODIGO_GRUPO = G.CODIGO_GRUPO AND G.CODIGO_GRUPO(+) = U.CODIGO_GRUPO AND U.USUARIO = TRIM(USER) AND G.ATIVO = 1
-- expect:
SELECT M.NOME FROM KORTA_MAT.ESTOQUE E LEFT JOIN KORTA_MAT.ENDERECO_ALMOXARIFADO EA ON E.ID_ENDERECO_ALMOXARIFADO = EA.ID_ENDERECO_ALMOXARIFADO ,KORTA_MAT.GRUPO_USUARIO U LEFT JOIN KORTA_MAT.GRUPO G ON G.CODIGO_GRUPO = U.CODIGO_GRUPO ,KORTA_MAT.MATERIAL M WHERE E.CODIGO_MATERIAL = M.CODIGO_MATERIAL AND M.CODIGO_GRUPO = G.CODIGO_GRUPO AND U.USUARIO = TRIM(ora_user()) AND G.ATIVO = 1

-- case: blocked material test with NVL over a subquery
SELECT M.CODIGO_MATERIAL FROM KORTA_MAT.MATERIAL M
WHERE 'B' <>  NVL(( select distinct h1.tipo from korta_mat.historico_bloqueio_material h1
where h1.data = (select max(h2.data) from korta_mat.historico_bloqueio_material h2 where h2.codigo_material = M.codigo_material)
and h1.codigo_material = M.codigo_material ),'D')
-- expect:
SELECT M.CODIGO_MATERIAL FROM KORTA_MAT.MATERIAL M
WHERE 'B' <>  coalesce((WITH ora_q(ora_v) AS ( select distinct h1.tipo from korta_mat.historico_bloqueio_material h1
where h1.data = (select max(h2.data) from korta_mat.historico_bloqueio_material h2 where h2.codigo_material = M.codigo_material)
and h1.codigo_material = M.codigo_material ) SELECT ora_scalar(ora_v) FROM ora_q),'D')

-- case: materials list of a batch
select replace(cast(wm_concat(m.codigo_material||'-'||m.nome||';'||chr(13)) AS VARCHAR2(2000)),',','') from korta_mat.material m
-- expect:
select ora_replace(ora_varchar(wm_concat(ora_concat(m.codigo_material,'-',m.nome,';',chr(13))),2000),',',NULL) from korta_mat.material m

-- case: comment before a moved condition stays
SELECT a.x FROM a, b WHERE a.x = b.x(+) -- junta
 AND a.y = 1 /* filtro */ AND b.z(+) = 2
-- expect:
SELECT a.x FROM a LEFT JOIN b ON a.x = b.x AND  /* filtro */ b.z = 2 WHERE -- junta
  a.y = 1

-- case: flattened group keeps its comment
SELECT a.x FROM a, b WHERE a.y = 1 AND (/* g */ a.x = b.x(+) AND b.z(+) = 2)
-- expect:
SELECT a.x FROM a LEFT JOIN b ON /* g */ a.x = b.x AND b.z = 2 WHERE a.y = 1

-- case: outer join mark with spaces
SELECT a.x FROM a, b WHERE a.x = b.x (+) AND b.k( + ) = 1
-- expect:
SELECT a.x FROM a LEFT JOIN b ON a.x = b.x AND b.k = 1

-- case: outer join in INSERT SELECT with NEXTVAL
insert into t (id, x) select korta_mat.sq_x.nextval, b.x from a, b where a.x = b.x(+)
-- expect:
insert into t (id, x) select ora_nextval('KORTA_MAT.SQ_X') "NEXTVAL", b.x from a LEFT JOIN b ON a.x = b.x

-- case: DECODE and SYSDATE inside a concatenation
select 'x' || decode(a,1,'y','z') || sysdate from t
-- expect:
select ora_concat('x', CASE WHEN ora_number(a) IS 1 THEN 'y' ELSE 'z' END, ora_date_text(ora_sysdate())) from t

-- case: AND inside CASE is not a condition separator
SELECT a.x FROM a, b WHERE a.x = b.x(+) AND CASE WHEN a.k = 1 AND a.j = 2 THEN 1 END = 1
-- expect:
SELECT a.x FROM a LEFT JOIN b ON a.x = b.x WHERE CASE WHEN a.k = 1 AND a.j = 2 THEN 1 END = 1

-- case: common column names are not keywords
select data, tipo, nome, linha, conta, first, last, range from t
-- expect:
select data, tipo, nome, linha, conta, first, last, range from t

-- case: comment before BEGIN
/* cabeçalho */ BEGIN pkg.f(1); END;
-- expect block:
SELECT "pkg.f"(1)

-- case: SET ROLE in lower case with a quoted password
set role korta_user identified by "Abc 12";
-- expect set role: KORTA_USER Abc 12

-- case: outer joined inline view
SELECT * FROM t1 a, (SELECT x FROM t2) b WHERE a.x = b.x(+)
-- expect:
SELECT * FROM t1 a LEFT JOIN (SELECT x FROM t2) b ON a.x = b.x

-- case: UNION ALL branches each get their outer joins
SELECT a.x FROM a, b WHERE a.x = b.x(+)
UNION ALL
SELECT c.x FROM c, d WHERE c.x = d.x(+)
ORDER BY 1
-- expect:
SELECT a.x FROM a LEFT JOIN b ON a.x = b.x
UNION ALL
SELECT c.x FROM c LEFT JOIN d ON c.x = d.x
ORDER BY 1 NULLS LAST


-- case: a divisor that may be zero is checked where it is computed
SELECT q / (p - 1), q / -p, q / nvl(p, 0), q / 0 FROM t
-- expect:
SELECT q * 1.0 / ora_divisor((p - 1)), q * 1.0 / ora_divisor(-p), q * 1.0 / ora_divisor(coalesce(p, 0)), q * 1.0 / ora_divisor(0) FROM t

-- case: a scalar subquery in the select list and in a comparison runs through ora_scalar
SELECT a.x, (SELECT b.y FROM b WHERE b.x = a.x) y FROM a WHERE a.z = (SELECT c.z FROM c)
-- expect:
SELECT a.x, (WITH ora_q(ora_v) AS (SELECT b.y FROM b WHERE b.x = a.x) SELECT ora_scalar(ora_v) FROM ora_q) y FROM a WHERE a.z = (WITH ora_q(ora_v) AS (SELECT c.z FROM c) SELECT ora_scalar(ora_v) FROM ora_q)

-- case: a scalar subquery as a function argument
SELECT nvl((SELECT b.y FROM b WHERE b.x = a.x), 0) FROM a
-- expect:
SELECT coalesce((WITH ora_q(ora_v) AS (SELECT b.y FROM b WHERE b.x = a.x) SELECT ora_scalar(ora_v) FROM ora_q), 0) FROM a

-- case: sets, tables, EXISTS and aggregates without GROUP BY are no scalar subqueries
SELECT (SELECT count(*) FROM b WHERE b.x = a.x) n FROM a, (SELECT x FROM c) v
 WHERE a.x IN (SELECT x FROM b) AND EXISTS (SELECT 1 FROM c WHERE c.x = a.x)
   AND a.y = ANY (SELECT y FROM b)
-- expect:
SELECT (SELECT count(*) FROM b WHERE b.x = a.x) n FROM a, (SELECT x FROM c) v
 WHERE a.x IN (SELECT x FROM b) AND EXISTS (SELECT 1 FROM c WHERE c.x = a.x)
   AND a.y = ANY (SELECT y FROM b)

-- case: an aggregate with GROUP BY may give several rows
SELECT (SELECT max(y) FROM b GROUP BY x) FROM a
-- expect:
SELECT (WITH ora_q(ora_v) AS (SELECT max(y) FROM b GROUP BY x) SELECT ora_scalar(ora_v) FROM ora_q) FROM a

-- case: DATE literal becomes its day count
SELECT 1 FROM t WHERE d >= DATE '2024-02-29' AND d < date '1899-12-31'
-- expect:
SELECT 1 FROM t WHERE d >= 45351.0 AND d < 1.0

-- case: DATE literal that is no date
SELECT DATE '2023-02-29' FROM dual
-- expect error: ORA-01861: literal does not match format string

-- case: ROWNUM is refused by name
SELECT x FROM t WHERE rownum <= 10
-- expect error: ROWNUM is not supported

-- case: FOR UPDATE is refused by name
SELECT x FROM t WHERE id = :id FOR UPDATE NOWAIT
-- expect error: SELECT ... FOR UPDATE is not supported

-- case: TIMESTAMP literal is refused by name
SELECT TIMESTAMP '2024-01-01 10:00:00' FROM dual
-- expect error: TIMESTAMP literals are not supported

-- case: a column defined twice in a WITH query and read
with c as (select a.x codigo, b.x codigo from a, b) select c.codigo from c
-- expect error: ORA-00918: column ambiguously defined: CODIGO of C

-- case: a column defined twice in a WITH query and read through a star of another WITH query
with c as (select a.x, b.x from a, b), d as (select c.*, 1 um from c) select d.um from d
-- expect error: ORA-00918: column ambiguously defined: * of C

-- case: a column defined twice in a derived table and read bare
select codigo from (select a.codigo, b.codigo from a, b) v
-- expect error: ORA-00918: column ambiguously defined: CODIGO of a subquery

-- case: a derived table's duplicate under select star
select * from (select 1 a, 2 a from dual)
-- expect error: ORA-00918: column ambiguously defined: * of a subquery

-- case: a column defined twice but never read is allowed
select v.outro from (select a.codigo, b.codigo, a.y outro from a, b) v
-- expect:
select v.outro from (select a.codigo, b.codigo, a.y outro from a, b) v

-- case: the same name in different case of quoting is two columns
select v."codigo" from (select a.codigo, b.x "codigo" from a, b) v
-- expect:
select v."codigo" from (select a.codigo, b.x "codigo" from a, b) v

-- case: DECODE converts to the type of its first search value
SELECT DECODE(:almox, 0, 'todos', :almox), DECODE(x, 'S', 'sim', 1, 'um'), DECODE(y, z, 1, 2) FROM t
-- expect:
SELECT CASE WHEN ora_number(:almox) IS 0 THEN 'todos' ELSE :almox END, CASE WHEN ora_concat(x) IS 'S' THEN 'sim' WHEN ora_concat(x) IS ora_concat(1) THEN 'um' END, CASE WHEN y IS z THEN 1 ELSE 2 END FROM t

-- case: a text or bind compared with a number literal is read as a number
SELECT 1 FROM t WHERE '10' = 10 AND :n <> 0 AND 5 < :m AND a.x = 1 AND :p || 'x' = 1 AND :q + 1 = 2
-- expect:
SELECT 1 FROM t WHERE ora_number('10') = 10 AND ora_number(:n) <> 0 AND 5 < ora_number(:m) AND a.x = 1 AND ora_concat(:p, 'x') = 1 AND :q + 1 = 2

-- case: the difference of two dates is counted in seconds
SELECT (TO_DATE(:a, 'DD/MM/YYYY HH24:MI') - TO_DATE(:b, 'DD/MM/YYYY')) * 24 FROM dual
-- expect:
SELECT (ora_date_diff(TO_DATE(:a, 'DD/MM/YYYY HH24:MI'), TO_DATE(:b, 'DD/MM/YYYY'))) * 24 FROM dual

-- case: a number added to or taken from a date gives a date to the second
SELECT SYSDATE - 1/24, TRUNC(SYSDATE) + 1, 2 + DATE '2024-01-01', (SYSDATE - 1) - SYSDATE FROM dual
-- expect:
SELECT ora_date_add(ora_sysdate(), -(1* 1.0 /24)), ora_date_add(TRUNC(ora_sysdate()), 1), ora_date_add(45292.0, 2), ora_date_diff((ora_date_add(ora_sysdate(), -(1))), ora_sysdate()) FROM dual

-- case: arithmetic without a known date is left alone
SELECT a.data - 1, a.x + a.y FROM a
-- expect:
SELECT a.data - 1, a.x + a.y FROM a

-- case: stored dates are found through aliases, derived tables, WITH queries and outer blocks
with w as (select d + 1 e from datas) select x.fim - x.d, w.e - 1, (select max(d) from datas where datas.d > o.abertura) - 1, v.z + 1 from datas x, w, korta_man.os o, (select abertura z from korta_man.os) v
-- expect:
with w as (select ora_date_add(d, 1) e from datas) select ora_date_diff(x.fim, x.d), ora_date_add(w.e, -(1)), ora_date_add((select max(d) from datas where datas.d > o.abertura), -(1)), ora_date_add(v.z, 1) from datas x, w, korta_man.os o, (select abertura z from korta_man.os) v

-- case: a date where a text is wanted is written, a text compared with a date is read
select 'x' || d, upper(fim), to_char(d), to_char(d, 'YYYY') from datas where d < '01/01/2024' and :p >= fim and d like '%/2024' and fim not between :a and '31/12/2024' and trunc(d) in ('01/01/2024', :b)
-- expect:
select ora_concat('x', ora_date_text(d)), upper(ora_date_text(fim)), ora_date_text(d), to_char(d, 'YYYY') from datas where d < ora_text_date('01/01/2024') and ora_text_date(:p) >= fim and ora_date_text(d) like '%/2024' and fim not between ora_text_date(:a) and ora_text_date('31/12/2024') and trunc(d) in (ora_text_date('01/01/2024'), ora_text_date(:b))

-- case: an UPDATE's SET assigns, its WHERE compares
update datas set d = :d, fim = '01/01/2024' where d < :x
-- expect:
update datas set d = :d, fim = '01/01/2024' where d < ora_text_date(:x)

-- case: a column of another table with the same name is no date
select d - 1, u.d || 'x' from u where u.d < '01/01/2024'
-- expect:
select d - 1, ora_concat(u.d, 'x') from u where u.d < '01/01/2024'
