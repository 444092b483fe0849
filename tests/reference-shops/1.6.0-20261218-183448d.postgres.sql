--
-- PostgreSQL database dump
--



SET statement_timeout = 0;
SET lock_timeout = 0;
SET idle_in_transaction_session_timeout = 0;
SET client_encoding = 'UTF8';
SET standard_conforming_strings = on;
SELECT pg_catalog.set_config('search_path', '', false);
SET check_function_bodies = false;
SET xmloption = content;
SET client_min_messages = warning;
SET row_security = off;

--
-- Name: kz_ci; Type: COLLATION; Schema: public; Owner: -
--

CREATE COLLATION public.kz_ci (provider = icu, deterministic = false, locale = 'und-u-ks-level2');


--
-- Name: pg_trgm; Type: EXTENSION; Schema: -; Owner: -
--

CREATE EXTENSION IF NOT EXISTS pg_trgm WITH SCHEMA public;


--
-- Name: EXTENSION pg_trgm; Type: COMMENT; Schema: -; Owner: -
--

COMMENT ON EXTENSION pg_trgm IS 'text similarity measurement and index searching based on trigrams';


SET default_tablespace = '';

SET default_table_access_method = heap;

--
-- Name: autocorrect; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.autocorrect (
    freplace character varying(100) COLLATE public.kz_ci,
    fwith character varying(100) COLLATE public.kz_ci,
    fdelete character varying(1) COLLATE public.kz_ci
);


--
-- Name: circulate; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.circulate (
    fcustcode character varying(10) COLLATE public.kz_ci,
    fmediatype character varying(10) COLLATE public.kz_ci,
    fmediacode character varying(10) COLLATE public.kz_ci,
    fdoi timestamp(0) without time zone,
    fdor timestamp(0) without time zone,
    fdays numeric(4,0),
    frent numeric(12,2),
    ffine numeric(12,2),
    fmiscfine numeric(12,2),
    fpaid numeric(12,2),
    fignorebal character varying(1) COLLATE public.kz_ci,
    fadjustamt numeric(12,2),
    fremarks character varying(100) COLLATE public.kz_ci,
    fdeleted character varying(1) COLLATE public.kz_ci,
    fdocno character varying(10) COLLATE public.kz_ci,
    fempcode character varying(4) COLLATE public.kz_ci,
    fuseriss character varying(20) COLLATE public.kz_ci,
    fuserrec character varying(20) COLLATE public.kz_ci,
    frating numeric(12,2)
);


--
-- Name: control; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.control (
    funivname character varying(100) COLLATE public.kz_ci,
    fcustcode character varying(10) COLLATE public.kz_ci,
    fversion character varying(20) COLLATE public.kz_ci,
    funivadd1 character varying(50) COLLATE public.kz_ci,
    funivadd2 character varying(50) COLLATE public.kz_ci,
    funivadd3 character varying(50) COLLATE public.kz_ci,
    funivadd4 character varying(50) COLLATE public.kz_ci,
    fphone character varying(50) COLLATE public.kz_ci,
    ffax character varying(50) COLLATE public.kz_ci,
    femail character varying(50) COLLATE public.kz_ci,
    fsignauth character varying(100) COLLATE public.kz_ci,
    ffontsize character varying(2) COLLATE public.kz_ci,
    ftdcol character varying(20) COLLATE public.kz_ci,
    ftocol character varying(20) COLLATE public.kz_ci,
    fscol character varying(20) COLLATE public.kz_ci,
    ffont character varying(30) COLLATE public.kz_ci,
    ffontcol character varying(20) COLLATE public.kz_ci,
    flbfontcol character varying(30) COLLATE public.kz_ci,
    fyear character varying(4) COLLATE public.kz_ci,
    fdvdcode character varying(10) COLLATE public.kz_ci,
    fvcdcode character varying(10) COLLATE public.kz_ci,
    frecno character varying(10) COLLATE public.kz_ci,
    fdocno character varying(10) COLLATE public.kz_ci,
    fsmsactive character varying(1) COLLATE public.kz_ci,
    fsmsintro character varying(1) COLLATE public.kz_ci,
    fsmsrecall character varying(1) COLLATE public.kz_ci,
    fsmsrechd character varying(1) COLLATE public.kz_ci,
    fsmssender character varying(10) COLLATE public.kz_ci,
    fsmsmobileno character varying(10) COLLATE public.kz_ci,
    fsmsuser character varying(20) COLLATE public.kz_ci,
    fsmspasswd character varying(20) COLLATE public.kz_ci,
    freslimit numeric(4,0),
    fresdays numeric(4,0)
);


--
-- Name: dayword; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.dayword (
    fday character varying(3) COLLATE public.kz_ci,
    fdayword character varying(100) COLLATE public.kz_ci
);


--
-- Name: recdetl; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.recdetl (
    frecno character varying(8) COLLATE public.kz_ci,
    fcustcode character varying(6) COLLATE public.kz_ci,
    fmediatype character varying(1) COLLATE public.kz_ci,
    fmediacode character varying(10) COLLATE public.kz_ci,
    frecdate timestamp(0) without time zone,
    famount numeric(12,2),
    fdiscount numeric(12,2),
    fpaid numeric(12,2),
    fbalance numeric(12,2),
    fdocno character varying(8) COLLATE public.kz_ci,
    fentmode character varying(1) COLLATE public.kz_ci,
    fpayable numeric(12,2),
    fusername character varying(20) COLLATE public.kz_ci
);


--
-- Name: feebalv; Type: VIEW; Schema: public; Owner: -
--

CREATE VIEW public.feebalv AS
 SELECT recdetl.fcustcode,
    recdetl.famount
   FROM public.recdetl
  WHERE ((recdetl.fentmode)::text = 'D'::text);


--
-- Name: mascat; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.mascat (
    fcatcode character varying(4) COLLATE public.kz_ci,
    fcatdesc character varying(100) COLLATE public.kz_ci,
    forder numeric(12,2),
    fdeleted character varying(1) COLLATE public.kz_ci,
    fprefix character varying(2) COLLATE public.kz_ci
);


--
-- Name: mascust; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.mascust (
    fcustcode character varying(6) COLLATE public.kz_ci,
    fcustname character varying(100) COLLATE public.kz_ci,
    faddr1 character varying(50) COLLATE public.kz_ci,
    faddr2 character varying(50) COLLATE public.kz_ci,
    faddr3 character varying(50) COLLATE public.kz_ci,
    faddr4 character varying(50) COLLATE public.kz_ci,
    faddr5 character varying(50) COLLATE public.kz_ci,
    fmemtype character varying(10) COLLATE public.kz_ci,
    fphoner character varying(50) COLLATE public.kz_ci,
    fphoneo character varying(50) COLLATE public.kz_ci,
    fmobile character varying(50) COLLATE public.kz_ci,
    fdom timestamp(0) without time zone,
    fdeposit numeric(12,2),
    fparentcode character varying(6) COLLATE public.kz_ci,
    frefby character varying(100) COLLATE public.kz_ci,
    fdays character varying(2) COLLATE public.kz_ci,
    fcds character varying(2) COLLATE public.kz_ci,
    fsuspend character varying(1) COLLATE public.kz_ci,
    fremarks character varying(100) COLLATE public.kz_ci,
    frefname character varying(100) COLLATE public.kz_ci,
    frefaddr1 character varying(100) COLLATE public.kz_ci,
    frefaddr2 character varying(100) COLLATE public.kz_ci,
    frefaddr3 character varying(100) COLLATE public.kz_ci,
    frefaddr4 character varying(100) COLLATE public.kz_ci,
    frefphoner character varying(50) COLLATE public.kz_ci,
    frefphoneo character varying(50) COLLATE public.kz_ci,
    frefmobile character varying(50) COLLATE public.kz_ci,
    fdate date,
    fusername character varying(50) COLLATE public.kz_ci,
    fdeleted character varying(1) COLLATE public.kz_ci,
    fcancel character varying(2) COLLATE public.kz_ci,
    fcanrem character varying(200) COLLATE public.kz_ci,
    fcandate timestamp(0) without time zone,
    fcanuser character varying(50) COLLATE public.kz_ci,
    femail character varying(50) COLLATE public.kz_ci,
    fprofcode character varying(4) COLLATE public.kz_ci,
    frefemail character varying(50) COLLATE public.kz_ci,
    fprintadd character varying(4) COLLATE public.kz_ci
);


--
-- Name: masemp; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.masemp (
    fempcode character varying(4) COLLATE public.kz_ci,
    fempname character varying(100) COLLATE public.kz_ci,
    fdesgcode character varying(10) COLLATE public.kz_ci,
    fdeleted character varying(1) COLLATE public.kz_ci
);


--
-- Name: maslang; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.maslang (
    flangcode character varying(4) COLLATE public.kz_ci,
    flangdesc character varying(100) COLLATE public.kz_ci,
    fprefix character varying(2) COLLATE public.kz_ci,
    fdvdcode character varying(10) COLLATE public.kz_ci,
    fvcdcode character varying(10) COLLATE public.kz_ci,
    frentdvd numeric(10,2),
    frentvcd numeric(10,2),
    fdeleted character varying(1) COLLATE public.kz_ci
);


--
-- Name: masmedia; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.masmedia (
    fmediacode character varying(10) COLLATE public.kz_ci,
    fmedianame character varying(100) COLLATE public.kz_ci,
    fmediatype character varying(4) COLLATE public.kz_ci,
    flangcode character varying(4) COLLATE public.kz_ci,
    fdop timestamp(0) without time zone,
    factor character varying(100) COLLATE public.kz_ci,
    fmovietype character varying(4) COLLATE public.kz_ci,
    flocation character varying(10) COLLATE public.kz_ci,
    fusername character varying(50) COLLATE public.kz_ci,
    fid character varying(6) COLLATE public.kz_ci,
    fsuspend character varying(1) COLLATE public.kz_ci,
    fremarks character varying(100) COLLATE public.kz_ci,
    fissued character varying(10) COLLATE public.kz_ci,
    ftaken character varying(10) COLLATE public.kz_ci,
    fprice numeric(10,2),
    fdeleted character varying(1) COLLATE public.kz_ci
);


--
-- Name: masprefix; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.masprefix (
    fprefix character varying(2) COLLATE public.kz_ci,
    fcatprefix character varying(2) COLLATE public.kz_ci,
    flastno numeric(12,2),
    fcatcode character varying(4) COLLATE public.kz_ci,
    fdeleted character varying(1) COLLATE public.kz_ci
);


--
-- Name: masprof; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.masprof (
    fprofcode character varying(4) COLLATE public.kz_ci,
    fprofdesc character varying(100) COLLATE public.kz_ci,
    forder numeric(12,2),
    fdeleted character varying(1) COLLATE public.kz_ci,
    fprefix character varying(2) COLLATE public.kz_ci
);


--
-- Name: masuser; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.masuser (
    fusername character varying(50) COLLATE public.kz_ci,
    fpasswd character varying(200) COLLATE public.kz_ci,
    fpermission character varying(500) COLLATE public.kz_ci,
    fsection character varying(20) COLLATE public.kz_ci,
    fdeleted character varying(1) COLLATE public.kz_ci
);


--
-- Name: memtype; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.memtype (
    fcatcode character varying(4) COLLATE public.kz_ci,
    fcustcode character varying(8) COLLATE public.kz_ci,
    fdeleted character varying(1) COLLATE public.kz_ci
);


--
-- Name: movietype; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.movietype (
    fmovietype character varying(4) COLLATE public.kz_ci,
    ftypedesc character varying(100) COLLATE public.kz_ci,
    fdeleted character varying(1) COLLATE public.kz_ci
);


--
-- Name: rentdet; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.rentdet (
    fcatcode character varying(4) COLLATE public.kz_ci,
    flangcode character varying(4) COLLATE public.kz_ci,
    frent numeric(12,2),
    fdeleted character varying(1) COLLATE public.kz_ci
);


--
-- Name: reserve; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.reserve (
    fresno numeric(10,0),
    fresdate timestamp(0) without time zone,
    fcustcode character varying(6) COLLATE public.kz_ci,
    fmediatype character varying(4) COLLATE public.kz_ci,
    fmedianame character varying(100) COLLATE public.kz_ci,
    freqcode character varying(10) COLLATE public.kz_ci,
    fstatus character varying(1) COLLATE public.kz_ci,
    fmediacode character varying(10) COLLATE public.kz_ci,
    freadydate timestamp(0) without time zone,
    fduedate timestamp(0) without time zone,
    fenddate timestamp(0) without time zone,
    fremarks character varying(100) COLLATE public.kz_ci,
    fusername character varying(20) COLLATE public.kz_ci,
    fenduser character varying(20) COLLATE public.kz_ci
);


--
-- Name: smslog; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.smslog (
    fcustcode character varying(6) COLLATE public.kz_ci,
    fcustname character varying(100) COLLATE public.kz_ci,
    fmobileno character varying(20) COLLATE public.kz_ci,
    fsmstype character varying(4) COLLATE public.kz_ci,
    fdate timestamp(0) without time zone,
    ftime character varying(10) COLLATE public.kz_ci,
    fusername character varying(20) COLLATE public.kz_ci,
    fmessage character varying(500) COLLATE public.kz_ci,
    fstatus character varying(100) COLLATE public.kz_ci,
    fdeleted character varying(1) COLLATE public.kz_ci
);


--
-- Name: tmpsendsms; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.tmpsendsms (
    fcustcode character varying(6) COLLATE public.kz_ci,
    fcustname character varying(100) COLLATE public.kz_ci,
    fname character varying(20) COLLATE public.kz_ci,
    ftag character varying(30) COLLATE public.kz_ci,
    fmobileno character varying(10) COLLATE public.kz_ci,
    fmessage character varying(500) COLLATE public.kz_ci,
    fsmsuser character varying(20) COLLATE public.kz_ci,
    fsmspasswd character varying(20) COLLATE public.kz_ci,
    fqueueowner character varying(40) COLLATE public.kz_ci,
    fqueueno numeric(10,0),
    flogged character varying(1) COLLATE public.kz_ci
);


--
-- Name: webcatv; Type: VIEW; Schema: public; Owner: -
--

CREATE VIEW public.webcatv AS
 SELECT mascat.fcatcode,
    mascat.fcatdesc
   FROM public.mascat;


--
-- Name: webdiscv; Type: VIEW; Schema: public; Owner: -
--

CREATE VIEW public.webdiscv AS
 SELECT masmedia.fmediacode,
    masmedia.fmedianame,
    masmedia.fmediatype,
    masmedia.flangcode,
    masmedia.fmovietype,
    masmedia.factor,
    masmedia.flocation,
    masmedia.fdop,
    masmedia.fsuspend,
        CASE
            WHEN (COALESCE(TRIM(BOTH FROM masmedia.ftaken), ''::text) = ''::text) THEN 'T'::text
            ELSE 'F'::text
        END AS fin,
        CASE
            WHEN ((COALESCE(TRIM(BOTH FROM masmedia.ftaken), ''::text) = ''::text) AND (EXISTS ( SELECT 1
               FROM public.reserve
              WHERE (((reserve.fmediacode)::text = (masmedia.fmediacode)::text) AND ((reserve.fstatus)::text = 'R'::text))))) THEN 'T'::text
            ELSE 'F'::text
        END AS fkept,
    NULL::bigint AS frowno
   FROM public.masmedia;


--
-- Name: webissuev; Type: VIEW; Schema: public; Owner: -
--

CREATE VIEW public.webissuev WITH (security_barrier='true') AS
 SELECT masmedia.fmedianame,
    masmedia.fmediatype,
    masmedia.fmediacode,
    circulate.fdoi
   FROM (((public.circulate
     JOIN public.masmedia ON (((masmedia.fmediacode)::text = (circulate.fmediacode)::text)))
     JOIN public.mascust ON (((mascust.fcustcode)::text = (circulate.fcustcode)::text)))
     JOIN public.maslang ON (((maslang.flangcode)::text = (masmedia.flangcode)::text)));


--
-- Name: weblangv; Type: VIEW; Schema: public; Owner: -
--

CREATE VIEW public.weblangv AS
 SELECT maslang.flangcode,
    maslang.flangdesc
   FROM public.maslang;


--
-- Name: webtypev; Type: VIEW; Schema: public; Owner: -
--

CREATE VIEW public.webtypev AS
 SELECT movietype.fmovietype,
    movietype.ftypedesc
   FROM public.movietype;


--
-- Name: webwaitv; Type: VIEW; Schema: public; Owner: -
--

CREATE VIEW public.webwaitv WITH (security_barrier='true') AS
 SELECT reserve.fmediatype,
    reserve.fmedianame,
    count(*) AS fwaiting
   FROM public.reserve
  WHERE ((reserve.fstatus)::text = 'W'::text)
  GROUP BY reserve.fmediatype, reserve.fmedianame;


--
-- Data for Name: autocorrect; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.autocorrect VALUES ('TEH', 'THE', 'F');


--
-- Data for Name: circulate; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.circulate VALUES ('0101', 'D', 'DH00003', '2024-03-01 00:00:00', '2024-03-04 00:00:00', 3, 10.25, 30.75, 0.00, 20.25, NULL, NULL, 'CUSTOMER''S COPY', NULL, '200', 'E1', 'ADMIN', 'ADMIN', 4.00);
INSERT INTO public.circulate VALUES ('0102', 'D', 'DH00004', '2024-04-12 00:00:00', NULL, NULL, 12.50, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '201', 'D', 'ADMIN', NULL, NULL);
INSERT INTO public.circulate VALUES ('0201', 'D', 'DT00005', '2024-04-13 00:00:00', NULL, NULL, 12.50, NULL, NULL, NULL, NULL, NULL, 'HOME DELIVERY – ŚANTI NAGAR', NULL, '202', 'E2', 'RAVI', NULL, NULL);
INSERT INTO public.circulate VALUES ('0301', 'D', 'DH00001', '2024-05-01 00:00:00', '2024-05-02 00:00:00', 1, 10.00, 10.00, 0.00, 10.00, NULL, NULL, NULL, NULL, '203', 'D', 'ADMIN', 'RAVI', 5.00);


--
-- Data for Name: control; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.control VALUES ('ZENTHROPE VIDEO''S', '0304', '1.6.0', '12 MG ROAD', 'KOCHI – 682001', NULL, NULL, '0484 2345678', NULL, NULL, NULL, '10', NULL, NULL, NULL, NULL, NULL, NULL, '2026', NULL, NULL, '104', '203', 'T', 'F', 'F', 'T', 'ZENTHR', '9847000000', 'zenthrope', 'gw-pass1', NULL, NULL);


--
-- Data for Name: dayword; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.dayword VALUES ('MON', 'MONDAY');


--
-- Data for Name: mascat; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.mascat VALUES ('D', 'DVD', 1.00, NULL, 'D');
INSERT INTO public.mascat VALUES ('V', 'VCD', 2.00, NULL, 'V');


--
-- Data for Name: mascust; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.mascust VALUES ('0101', 'ASHA', '1 MG ROAD', '', NULL, NULL, NULL, NULL, '', '', '9820000001', '2024-03-01 00:00:00', 500.50, NULL, NULL, NULL, NULL, 'F', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '2024-03-01', 'ADMIN', NULL, NULL, NULL, NULL, NULL, 'asha@example.in', 'ENG', NULL, NULL);
INSERT INTO public.mascust VALUES ('0102', 'SEÁN O''BRIEN', '7 D''SOUZA LANE', 'FORT KOCHI', NULL, NULL, NULL, NULL, '', '', '9820000002', '2024-03-02 00:00:00', 250.75, NULL, NULL, NULL, NULL, 'F', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '2024-03-02', 'ADMIN', NULL, NULL, NULL, NULL, NULL, NULL, 'DOC', NULL, '1');
INSERT INTO public.mascust VALUES ('0201', 'ŚRĪDEVĪ NĀYAR', 'ŚANTI NAGAR', NULL, NULL, NULL, NULL, NULL, NULL, NULL, '9820000003', '2024-04-01 00:00:00', 0.05, NULL, NULL, NULL, NULL, 'F', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '2024-04-01', 'RAVI', NULL, NULL, NULL, NULL, NULL, NULL, 'ENG', NULL, '2');
INSERT INTO public.mascust VALUES ('0301', 'CHITRA', '3 MARKET ROAD', NULL, NULL, NULL, NULL, NULL, '', '', '9820000004', '2024-03-01 00:00:00', 100.00, NULL, NULL, NULL, NULL, 'F', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '2024-03-01', 'ADMIN', NULL, NULL, NULL, NULL, NULL, NULL, 'ENG', NULL, NULL);
INSERT INTO public.mascust VALUES ('0303', 'ZOË KAPOOR', '5 HILL ROAD', NULL, NULL, NULL, NULL, NULL, NULL, NULL, '9820000006', '2024-05-02 00:00:00', 300.00, NULL, NULL, NULL, NULL, 'F', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '2024-05-02', 'ADMIN', 'B', NULL, NULL, NULL, NULL, NULL, 'ENG', NULL, NULL);
INSERT INTO public.mascust VALUES ('0302', 'D''MELLO', '4 BEACH ROAD', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '2024-05-01 00:00:00', 0.00, NULL, NULL, NULL, NULL, 'F', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '2024-05-01', 'ADMIN', NULL, 'C', 'MOVED TO PUNE – DEPOSIT RETURNED', '2024-06-01 00:00:00', 'ADMIN', NULL, 'DOC', NULL, NULL);


--
-- Data for Name: masemp; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.masemp VALUES ('E1', 'RAVI', 'CLERK', NULL);
INSERT INTO public.masemp VALUES ('E2', 'JOSÉ D''CRUZ', 'DELIVERY', NULL);


--
-- Data for Name: maslang; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.maslang VALUES ('HI', 'HINDI', 'H', NULL, NULL, 12.50, 7.25, NULL);
INSERT INTO public.maslang VALUES ('TA', 'TAMIL', 'T', NULL, NULL, NULL, NULL, NULL);


--
-- Data for Name: masmedia; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.masmedia VALUES ('DH00001', 'DEEWAR', 'D', 'HI', '2024-03-01 00:00:00', 'AMITABH', 'AC', 'R1', NULL, NULL, 'F', NULL, NULL, NULL, 199.99, NULL);
INSERT INTO public.masmedia VALUES ('DH00002', 'LAGAAN', 'D', 'HI', '2024-03-01 00:00:00', 'AAMIR', 'DR', 'R1', NULL, NULL, 'F', NULL, NULL, '', 249.50, NULL);
INSERT INTO public.masmedia VALUES ('DH00003', 'GUIDE', 'D', 'HI', '2024-03-02 00:00:00', 'DEV ANAND', 'DR', 'R2', NULL, NULL, 'F', NULL, NULL, NULL, 150.05, NULL);
INSERT INTO public.masmedia VALUES ('DH00004', 'DIL SE.. ''O'' SAATHIYA', 'D', 'HI', '2024-04-10 00:00:00', 'SHAH RUKH', 'DR', 'R2', NULL, NULL, 'F', NULL, NULL, '0102', 175.25, NULL);
INSERT INTO public.masmedia VALUES ('DT00005', 'ANBE SIVAM – அன்பே சிவம்', 'D', 'TA', '2024-04-11 00:00:00', 'KAMAL', 'DR', 'R3', NULL, NULL, 'F', NULL, NULL, '0201', 120.10, NULL);
INSERT INTO public.masmedia VALUES ('VT00001', 'NAYAKAN', 'V', 'TA', '2024-05-01 00:00:00', 'KAMAL', 'AC', 'R3', NULL, NULL, 'T', NULL, NULL, NULL, 60.00, NULL);


--
-- Data for Name: masprefix; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.masprefix VALUES ('H', 'D', 5.00, 'D', NULL);
INSERT INTO public.masprefix VALUES ('T', 'V', 1.00, 'V', NULL);


--
-- Data for Name: masprof; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.masprof VALUES ('ENG', 'ENGINEER', NULL, NULL, NULL);
INSERT INTO public.masprof VALUES ('DOC', 'DOCTOR', NULL, NULL, NULL);


--
-- Data for Name: masuser; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.masuser VALUES ('ADMIN', 'pbkdf2-sha256$50000$px823AFYnuVispDkrh330g==$PHrBJXelKjGQ9G+dddN9URlxoRFwCK5YXygsBCwh774=', NULL, NULL, NULL);
INSERT INTO public.masuser VALUES ('RAVI', 'pbkdf2-sha256$50000$sJpq6zYqg7xExlkRX4YdTQ==$1vKqvG+HVxS9k+Um8Sf/NODAaOsCV45k3sh8XceqJfI=', 'N1*N11*N2*', 'COUNTER', 'F');


--
-- Data for Name: memtype; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.memtype VALUES ('D', '0101', NULL);
INSERT INTO public.memtype VALUES ('D', '0102', NULL);
INSERT INTO public.memtype VALUES ('D', '0201', NULL);
INSERT INTO public.memtype VALUES ('V', '0201', NULL);
INSERT INTO public.memtype VALUES ('D', '0301', NULL);


--
-- Data for Name: movietype; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.movietype VALUES ('AC', 'ACTION', NULL);
INSERT INTO public.movietype VALUES ('DR', 'DRAMA', NULL);


--
-- Data for Name: recdetl; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.recdetl VALUES ('101', '0101', 'D', 'DH00003', '2024-03-04 00:00:00', 30.75, 0.00, 20.25, 10.50, '200', 'D', 30.75, 'ADMIN');
INSERT INTO public.recdetl VALUES ('102', '0101', 'D', 'DH00003', '2024-03-10 00:00:00', 30.75, 0.25, 5.25, 5.00, '200', 'B', 10.50, 'RAVI');
INSERT INTO public.recdetl VALUES ('103', '0201', 'X', 'X', '2024-04-01 00:00:00', 100.75, 0.00, 100.75, 0.00, 'XXXX', 'A', 100.75, 'ADMIN');
INSERT INTO public.recdetl VALUES ('104', '0301', 'D', 'DH00001', '2024-05-02 00:00:00', 10.00, 0.00, 10.00, 0.00, '203', 'D', 10.00, 'RAVI');
INSERT INTO public.recdetl VALUES ('00900', '0301', 'V', 'M301', '2024-03-01 00:00:00', 50.00, 0.00, 20.00, 30.00, 'D0301', 'D', 50.00, 'ADMIN');


--
-- Data for Name: rentdet; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.rentdet VALUES ('D', 'HI', 10.00, NULL);
INSERT INTO public.rentdet VALUES ('D', 'TA', 12.50, NULL);
INSERT INTO public.rentdet VALUES ('V', 'TA', 7.25, NULL);


--
-- Data for Name: reserve; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: smslog; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.smslog VALUES ('0101', 'ASHA', '9820000001', 'RET', '2024-03-04 00:00:00', '18:05:09', 'ADMIN', 'Dear ASHA, received ''GUIDE''. Balance Rs. 10.50', 'SUBMITDATE 04/03/2024', NULL);


--
-- Data for Name: tmpsendsms; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.tmpsendsms VALUES ('0201', 'ŚRĪDEVĪ NĀYAR', 'ZENTHR', 'RETURN', '9820000003', 'Dear ŚRĪDEVĪ, ''NAYAKAN'' is due back. Balance Rs. 10.50', NULL, NULL, NULL, NULL, NULL);
INSERT INTO public.tmpsendsms VALUES ('0102', 'SEÁN O''BRIEN', 'ZENTHR', 'GENERAL', '9820000002', 'Diwali offer: 2 DVDs for Rs. 25.50!', NULL, NULL, NULL, NULL, NULL);


--
-- Name: ix_circulate_fcustcode; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ix_circulate_fcustcode ON public.circulate USING btree (fcustcode);


--
-- Name: ix_circulate_fcustcode_fdor; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ix_circulate_fcustcode_fdor ON public.circulate USING btree (fcustcode, fdor);


--
-- Name: ix_circulate_fdocno; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ix_circulate_fdocno ON public.circulate USING btree (fdocno);


--
-- Name: ix_circulate_fdocno_issue; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ix_circulate_fdocno_issue ON public.circulate USING btree (fdocno, fcustcode, fmediacode, fdoi);


--
-- Name: ix_circulate_fdoi; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ix_circulate_fdoi ON public.circulate USING btree (fdoi);


--
-- Name: ix_circulate_fdor; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ix_circulate_fdor ON public.circulate USING btree (fdor);


--
-- Name: ix_circulate_fempcode_fdoi; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ix_circulate_fempcode_fdoi ON public.circulate USING btree (fempcode, fdoi);


--
-- Name: ix_circulate_fmediacode; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ix_circulate_fmediacode ON public.circulate USING btree (fmediacode);


--
-- Name: ix_circulate_fmediacode_fdor; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ix_circulate_fmediacode_fdor ON public.circulate USING btree (fmediacode, fdor);


--
-- Name: ix_circulate_fmediacode_frating; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ix_circulate_fmediacode_frating ON public.circulate USING btree (fmediacode, fmediatype, frating);


--
-- Name: ix_circulate_open_fcustcode; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ix_circulate_open_fcustcode ON public.circulate USING btree (fcustcode, fdor) WHERE (fdor IS NULL);


--
-- Name: ix_mascust_fcustcode; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ix_mascust_fcustcode ON public.mascust USING btree (fcustcode);


--
-- Name: ix_mascust_fcustcode_fcustname; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ix_mascust_fcustcode_fcustname ON public.mascust USING btree (fcustcode, fcustname);


--
-- Name: ix_masmedia_fdop; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ix_masmedia_fdop ON public.masmedia USING btree (fdop);


--
-- Name: ix_masmedia_fdop_desc; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ix_masmedia_fdop_desc ON public.masmedia USING btree (fdop DESC NULLS LAST, fmediacode DESC);


--
-- Name: ix_masmedia_fmedianame_parts; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ix_masmedia_fmedianame_parts ON public.masmedia USING gin (fmedianame COLLATE "default" public.gin_trgm_ops);


--
-- Name: ix_masmedia_fmedianame_texts; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ix_masmedia_fmedianame_texts ON public.masmedia USING btree (fmedianame NULLS FIRST, fmediacode, factor, flocation);


--
-- Name: ix_masmedia_fmediatype_flangcode_fmedianame; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ix_masmedia_fmediatype_flangcode_fmedianame ON public.masmedia USING btree (fmediatype, flangcode, fmedianame NULLS FIRST, fmediacode);


--
-- Name: ix_masmedia_fmediatype_fmediacode; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ix_masmedia_fmediatype_fmediacode ON public.masmedia USING btree (fmediatype, fmediacode);


--
-- Name: ix_masmedia_ftaken; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ix_masmedia_ftaken ON public.masmedia USING btree (ftaken);


--
-- Name: ix_memtype_fcustcode; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ix_memtype_fcustcode ON public.memtype USING btree (fcustcode);


--
-- Name: ix_recdetl_fcustcode; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ix_recdetl_fcustcode ON public.recdetl USING btree (fcustcode);


--
-- Name: ix_recdetl_fcustcode_fentmode_frecdate; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ix_recdetl_fcustcode_fentmode_frecdate ON public.recdetl USING btree (fcustcode, fentmode, frecdate);


--
-- Name: ix_recdetl_fcustcode_frecdate; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ix_recdetl_fcustcode_frecdate ON public.recdetl USING btree (fcustcode, frecdate, frecno);


--
-- Name: ix_recdetl_fdocno; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ix_recdetl_fdocno ON public.recdetl USING btree (fdocno);


--
-- Name: ix_recdetl_fentmode_frecdate; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ix_recdetl_fentmode_frecdate ON public.recdetl USING btree (fentmode, frecdate);


--
-- Name: ix_recdetl_fmediacode; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ix_recdetl_fmediacode ON public.recdetl USING btree (fmediacode);


--
-- Name: ix_recdetl_frecdate; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ix_recdetl_frecdate ON public.recdetl USING btree (frecdate);


--
-- Name: ix_recdetl_frecno; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ix_recdetl_frecno ON public.recdetl USING btree (frecno);


--
-- Name: ix_recdetl_item_amounts; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ix_recdetl_item_amounts ON public.recdetl USING btree (fcustcode, fdocno, fmediatype, fmediacode, famount, fpaid, fdiscount);


--
-- Name: ix_recdetl_ledger; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ix_recdetl_ledger ON public.recdetl USING btree (fcustcode, frecdate, frecno, fmediacode, fentmode, famount, fpaid, fdocno);


--
-- Name: ix_recdetl_opencharge; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ix_recdetl_opencharge ON public.recdetl USING btree (fcustcode, fdocno, fmediacode, famount, fpaid, fdiscount) WHERE ((round(COALESCE(famount, (0)::numeric), 2) > (COALESCE(fpaid, (0)::numeric) + COALESCE(fdiscount, (0)::numeric))) OR (COALESCE(fpaid, (0)::numeric) < (0)::numeric) OR (COALESCE(fdiscount, (0)::numeric) < (0)::numeric));


--
-- Name: ix_recdetl_unpaid; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ix_recdetl_unpaid ON public.recdetl USING btree (fcustcode, fdocno, fmediatype, fmediacode, famount, fpaid, fdiscount) WHERE (famount > (COALESCE(fpaid, (0)::numeric) + COALESCE(fdiscount, (0)::numeric)));


--
-- Name: ix_reserve_fcustcode; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ix_reserve_fcustcode ON public.reserve USING btree (fcustcode, fstatus);


--
-- Name: ix_reserve_fenddate; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ix_reserve_fenddate ON public.reserve USING btree (fenddate);


--
-- Name: ix_reserve_fmediacode; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ix_reserve_fmediacode ON public.reserve USING btree (fmediacode, fstatus);


--
-- Name: ix_reserve_fresno; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ix_reserve_fresno ON public.reserve USING btree (fresno);


--
-- Name: ix_reserve_fstatus_fduedate; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ix_reserve_fstatus_fduedate ON public.reserve USING btree (fstatus, fduedate);


--
-- Name: ix_reserve_waiting; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ix_reserve_waiting ON public.reserve USING btree (fmediatype, fmedianame, fresno) WHERE ((fstatus)::text = 'W'::text);


--
-- Name: ux_masmedia_fmediacode; Type: INDEX; Schema: public; Owner: -
--

CREATE UNIQUE INDEX ux_masmedia_fmediacode ON public.masmedia USING btree (fmediacode);


--
-- PostgreSQL database dump complete
--


