-- The laboratory's register on its PostgreSQL server: what every engineer's program sends (the sessions
-- with their readings, records, points, facts and corrections; customers, workplaces and their points; the
-- protocols) and the protocol numbers of the whole laboratory. Applied by zevadav-server-setup, in one
-- transaction, again and again without harm. A laptop only ever adds; nothing of a session is deleted.
\set ON_ERROR_STOP on
SET client_min_messages = warning;
BEGIN;

DO $$
BEGIN
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'zevadav_engineer') THEN
        CREATE ROLE zevadav_engineer NOLOGIN;
    END IF;
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'zevadav_head') THEN
        CREATE ROLE zevadav_head NOLOGIN IN ROLE zevadav_engineer;
    END IF;
END $$;

CREATE SCHEMA IF NOT EXISTS zevadav;
REVOKE ALL ON SCHEMA zevadav FROM PUBLIC;
GRANT USAGE ON SCHEMA zevadav TO zevadav_engineer;

CREATE TABLE IF NOT EXISTS zevadav.schema_version (version integer NOT NULL);
DO $$
BEGIN
    IF (SELECT max(version) FROM zevadav.schema_version) > 1 THEN
        RAISE EXCEPTION 'this register is of a newer version (%); nothing changed',
            (SELECT max(version) FROM zevadav.schema_version);
    END IF;
END $$;
INSERT INTO zevadav.schema_version SELECT 1 WHERE NOT EXISTS (SELECT FROM zevadav.schema_version);

-- The computers that send, each under the UUID its journal made.
CREATE TABLE IF NOT EXISTS zevadav.laptop (
    id uuid PRIMARY KEY, name text, engineer text NOT NULL DEFAULT session_user,
    first_seen timestamptz NOT NULL DEFAULT now());

-- A session as its laptop's journal keeps it, under its UUID. Times are the laptop's wall clock as whole
-- seconds since 1970 (as shown, no zone); values are whole tenths.
CREATE TABLE IF NOT EXISTS zevadav.session (
    uuid uuid PRIMARY KEY, laptop uuid NOT NULL REFERENCES zevadav.laptop, local_id bigint NOT NULL,
    started bigint NOT NULL, ended bigint, clean bigint, model text, config text, port text,
    organisation text, address text, workplace text, workplace_number text, profession text, period text,
    outside_temperature text, position text, measured_by text, serial_number text, certificate text,
    verified_to text, method text, length bigint, category text, outside_tenths bigint, outside_on text,
    data text, range_from bigint, range_to bigint, posture text, settle_minutes bigint, instruments text,
    point_facts text,
    readings bigint, records bigint, -- how many the laptop had when it last sent the session
    sent_by text NOT NULL DEFAULT session_user, received timestamptz NOT NULL DEFAULT now());
CREATE TABLE IF NOT EXISTS zevadav.reading (
    session uuid NOT NULL REFERENCES zevadav.session, n bigint NOT NULL, t bigint NOT NULL, since bigint,
    point bigint, rh float8, tv float8, tsh float8, tvt float8, ttr float8, trad float8, w float8, thc float8,
    wbgt float8, PRIMARY KEY (session, n));
CREATE TABLE IF NOT EXISTS zevadav.record (
    session uuid NOT NULL REFERENCES zevadav.session, n bigint NOT NULL, download bigint NOT NULL,
    address bigint NOT NULL, minute bigint, hour bigint, year bigint, month bigint, day bigint,
    raw bytea NOT NULL, rh float8, tv float8, tsh float8, tvt float8, ttr float8, trad float8, w float8,
    thc float8, wbgt float8, point bigint, t bigint, PRIMARY KEY (session, n));
CREATE TABLE IF NOT EXISTS zevadav.point (
    session uuid NOT NULL REFERENCES zevadav.session, n bigint NOT NULL, number text, description text,
    height text, PRIMARY KEY (session, n));
CREATE TABLE IF NOT EXISTS zevadav.point_change (
    session uuid NOT NULL REFERENCES zevadav.session, n bigint NOT NULL, t bigint NOT NULL,
    point bigint NOT NULL, PRIMARY KEY (session, n));
CREATE TABLE IF NOT EXISTS zevadav.correction (
    session uuid NOT NULL REFERENCES zevadav.session, n bigint NOT NULL, rows bigint NOT NULL,
    t_from bigint NOT NULL, t_to bigint NOT NULL, point bigint NOT NULL, made bigint NOT NULL, made_by text,
    PRIMARY KEY (session, n));
CREATE TABLE IF NOT EXISTS zevadav.fact_correction (
    session uuid NOT NULL REFERENCES zevadav.session, n bigint NOT NULL, fact text NOT NULL, caption text,
    before text, after text, made bigint NOT NULL, made_by text, PRIMARY KEY (session, n));

-- The register of workplaces.
CREATE TABLE IF NOT EXISTS zevadav.customer (id uuid PRIMARY KEY, name text NOT NULL, address text);
CREATE TABLE IF NOT EXISTS zevadav.workplace (
    id uuid PRIMARY KEY, customer uuid NOT NULL REFERENCES zevadav.customer, name text NOT NULL,
    number text NOT NULL, profession text, category text, posture text);
CREATE TABLE IF NOT EXISTS zevadav.workplace_point (
    workplace uuid NOT NULL REFERENCES zevadav.workplace, n bigint NOT NULL, number text, description text,
    height text, PRIMARY KEY (workplace, n));

-- The protocols of the laboratory, each with what it was issued from and its document, word for word.
CREATE TABLE IF NOT EXISTS zevadav.protocol (
    number text PRIMARY KEY, id uuid NOT NULL UNIQUE, laptop uuid NOT NULL REFERENCES zevadav.laptop,
    year integer, sequence integer, issued bigint NOT NULL, workplace text, file text, session uuid,
    replaces text, data text, facts text, spans text, norms text, inputs text, document bytea,
    workplace_id uuid, class text, engineer text NOT NULL DEFAULT session_user,
    received timestamptz NOT NULL DEFAULT now());
CREATE INDEX IF NOT EXISTS protocol_year ON zevadav.protocol (year);

-- The numbers "yyyy-NNN" given out: the last of each year, every one taken (by a program online or as a
-- laptop's block for its time offline), and the blocks with what their laptop reported of them.
CREATE TABLE IF NOT EXISTS zevadav.number_counter (year integer PRIMARY KEY, last integer NOT NULL);
CREATE TABLE IF NOT EXISTS zevadav.number_block (
    id bigserial PRIMARY KEY, laptop uuid NOT NULL REFERENCES zevadav.laptop, year integer NOT NULL,
    first integer NOT NULL, last integer NOT NULL, given timestamptz NOT NULL DEFAULT now(),
    given_to text NOT NULL DEFAULT session_user, used integer[] NOT NULL DEFAULT '{}', reported timestamptz);
CREATE TABLE IF NOT EXISTS zevadav.number_taken (
    year integer NOT NULL, sequence integer NOT NULL, laptop uuid NOT NULL, block bigint,
    taken_by text NOT NULL DEFAULT session_user, taken timestamptz NOT NULL DEFAULT now(),
    PRIMARY KEY (year, sequence));

-- The next number of a year, in the caller's transaction: the counter's row is locked until it ends, so
-- that two programs never get the same.
CREATE OR REPLACE FUNCTION zevadav.take_number(p_year integer, p_laptop uuid) RETURNS integer
LANGUAGE sql SECURITY DEFINER SET search_path = zevadav, pg_temp AS $$
    WITH n AS (
        INSERT INTO zevadav.number_counter AS c (year, last) VALUES (p_year, 1)
        ON CONFLICT (year) DO UPDATE SET last = c.last + 1 RETURNING last),
    t AS (INSERT INTO zevadav.number_taken (year, sequence, laptop) SELECT p_year, last, p_laptop FROM n)
    SELECT last FROM n;
$$;
-- A block of numbers for a laptop's time offline: its id and first number (its last is first + size - 1).
CREATE OR REPLACE FUNCTION zevadav.take_block(p_year integer, p_laptop uuid, p_size integer,
                                              OUT block bigint, OUT first integer)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = zevadav, pg_temp AS $$
DECLARE last_given integer;
BEGIN
    IF p_size < 1 OR p_size > 1000 THEN
        RAISE EXCEPTION 'a block of % numbers', p_size;
    END IF;
    INSERT INTO zevadav.number_counter AS c (year, last) VALUES (p_year, p_size)
    ON CONFLICT (year) DO UPDATE SET last = c.last + p_size RETURNING last INTO last_given;
    first := last_given - p_size + 1;
    INSERT INTO zevadav.number_block (laptop, year, first, last) VALUES (p_laptop, p_year, first, last_given)
    RETURNING id INTO block;
    INSERT INTO zevadav.number_taken (year, sequence, laptop, block)
    SELECT p_year, s, p_laptop, block FROM generate_series(first, last_given) s;
END $$;
-- What a laptop used of its block (the sequences), reported when it sees the server again.
CREATE OR REPLACE FUNCTION zevadav.report_block(p_block bigint, p_laptop uuid, p_used integer[])
RETURNS void LANGUAGE sql SECURITY DEFINER SET search_path = zevadav, pg_temp AS $$
    UPDATE zevadav.number_block SET used = p_used, reported = now() WHERE id = p_block AND laptop = p_laptop;
$$;

REVOKE ALL ON ALL TABLES IN SCHEMA zevadav FROM PUBLIC;
REVOKE ALL ON ALL FUNCTIONS IN SCHEMA zevadav FROM PUBLIC;
GRANT SELECT ON ALL TABLES IN SCHEMA zevadav TO zevadav_engineer;
GRANT INSERT ON zevadav.laptop, zevadav.session, zevadav.reading, zevadav.record, zevadav.point,
    zevadav.point_change, zevadav.correction, zevadav.fact_correction, zevadav.customer, zevadav.workplace,
    zevadav.workplace_point, zevadav.protocol TO zevadav_engineer;
-- A session sent before it was corrected or before its counts grew: its end, its facts and its counts.
GRANT UPDATE (ended, clean, length, organisation, address, workplace, workplace_number, profession, period,
    outside_temperature, position, measured_by, serial_number, certificate, verified_to, method, category,
    outside_tenths, outside_on, data, range_from, range_to, posture, settle_minutes, instruments,
    point_facts, readings, records) ON zevadav.session TO zevadav_engineer;
GRANT EXECUTE ON FUNCTION zevadav.take_number(integer, uuid), zevadav.take_block(integer, uuid, integer),
    zevadav.report_block(bigint, uuid, integer[]) TO zevadav_engineer;
-- The head of the laboratory corrects the register.
GRANT UPDATE ON zevadav.customer, zevadav.workplace, zevadav.workplace_point TO zevadav_head;
GRANT UPDATE (workplace, workplace_id, class, replaces) ON zevadav.protocol TO zevadav_head;

COMMIT;
